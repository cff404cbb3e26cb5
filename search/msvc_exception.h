// An MSVC C++ exception that leaves the host's callback is ended by the guard,
// not caught by the runtime that threw it, so that runtime never destroys the
// thrown object: the guard has to, or every such exception leaks what the
// object owns (the message of a std::runtime_error, for one).
#pragma once

#include <windows.h>

namespace zelvan {

// Runs the destructor that an MSVC C++ exception names for its thrown object,
// once, while the object's frame is still on the stack. Does nothing for any
// other exception, nor for one whose record cannot be trusted: the record
// comes from whoever raised it, so its type description, catchable types,
// type descriptors and destructor must all lie in one loaded module image,
// the destructor in an executable section of it (and, on x64, the record's
// image base must be that module's), or the object is left as it is.
void DestroyMsvcExceptionObject(const EXCEPTION_RECORD& record);

}  // namespace zelvan
