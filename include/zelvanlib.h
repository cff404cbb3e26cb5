/* zelvanlib: file search through the desktop search application.
   32-bit Windows, stdcall, C89-compatible. */
#ifndef ZELVANLIB_H
#define ZELVANLIB_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* ZELVANLIB_H */
