{ zelvanlib: file search through the desktop search application, for Delphi
  and Free Pascal hosts. Put zelvanlib.dll (32-bit programs) or
  zelvanlib64.dll (64-bit programs) beside your program; this unit imports
  the one of the architecture it is compiled for by name at load time.

  The callback runs at most once, on the calling thread, before the search
  returns; the names it receives belong to the library and are valid only
  until it returns: copy what you keep. Do not start a search from inside the
  callback, and let no exception escape it (the helpers below take care of
  both). }
unit zelvanlib;

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

interface

uses
  Classes;

const
{$IFDEF WIN64}
  ZelvanDll = 'zelvanlib64.dll';
{$ELSE}
  ZelvanDll = 'zelvanlib.dll';
{$ENDIF}

  { Search result codes. }
  FIND_OK = 0;             { the reply arrived in time }
  FIND_TIMEOUT = 1;        { delivered, but no reply within Timeout (the callback gets no files) }
  FIND_SERVER_STARTED = 2; { this call started the application, which came up and answered in time }
  FIND_SEND_FAILED = 3;    { not delivered: a started application did not come up in time, or refused }
  FIND_NOT_INSTALLED = 9;  { not running and no executable to start; returned at once }
  FIND_FAILED = 99;        { any other failure, a failing callback included }
  { FindExW only (see there). }
  FIND_CANCELLED = 4;      { the cancel event was signalled; the callback has not run }
  FIND_INVALID_SIZE = 5;   { no record, or a CbSize this DLL does not know; nothing was sent }

  { FindExW's flags: FindW's five booleans as bits. Other bits are reserved: leave them 0. }
  ZELVAN_FIND_SPACE_OR = $01;
  ZELVAN_FIND_WHOLE_WORDS = $02;
  ZELVAN_FIND_CASE_SENSITIVE = $04;
  ZELVAN_FIND_INCLUDE_DIR = $08;
  ZELVAN_FIND_INCLUDE_FILES = $10;

  { CheckRequirement result codes. While the application does not run, the executable
    LaunchZelvan would start (zelvan.exe beside the DLL, else the installed one) decides. }
  REQ_READY = 0;             { running, service mutex present }
  REQ_INSTALLED = 2;         { not running; that executable's version is recent enough }
  REQ_TOO_OLD = 4;           { not running; that executable's version is too old }
  REQ_NOT_INSTALLED = 9;     { not running; no executable to start }
  REQ_NO_SERVICE_MUTEX = 10; { running, but its service mutex is missing }

type
{$IF Defined(FPC) or Defined(UNICODE)}
  TZelvanWideString = UnicodeString;
{$ELSE}
  TZelvanWideString = WideString;
{$IFEND}

  { Items: ItemCount pointers to zero-terminated names (PAnsiChar for FindA
    and FindD with WideResults False, PWideChar for FindW and FindD with
    WideResults True); nil when there are no items. Total: the matches the
    application reports (may exceed ItemCount when paging). Reserved: 0. }
  TFindCallback = procedure(UserData: Pointer; Items: PPointer; ItemCount, Total, Reserved: Integer); stdcall;

{$IFDEF FPC}{$PACKRECORDS C}{$ENDIF}
  { FindExW's one argument, laid out as the C header's ZelvanFindExParams:
    48 bytes in 32-bit programs, 80 in 64-bit ones. Set CbSize to
    SizeOf(TZelvanFindExParams) and zero what you do not use (FillChar). }
  PZelvanFindExParams = ^TZelvanFindExParams;
  TZelvanFindExParams = record
    CbSize: Cardinal;
    QueryStr, QueryDir, ExcludeDir, QueryFilter: PWideChar; { as FindW's; nil is empty }
    QueryCount, QueryFrom: Integer;
    Flags: Cardinal;   { ZELVAN_FIND_ bits }
    Timeout: Cardinal; { milliseconds, 32-bit; $FFFFFFFF waits until the reply or the cancel }
    Callback: TFindCallback; { names as PWideChar }
    UserData: Pointer;
    CancelEvent: THandle; { optional event (CreateEvent) the host owns; 0: no cancel }
  end;

{ Texts may be nil (empty). Timeout in milliseconds, counted from just before
  the request is sent. }
function FindA(QueryStr: PAnsiChar; Callback: TFindCallback; UserData: Pointer; QueryDir, ExcludeDir,
  QueryFilter: PAnsiChar; QueryCount, QueryFrom: Integer; SpaceOr, WholeWords, CaseSensitive, IncludeDir,
  IncludeFiles: Boolean; Timeout: Word): Integer; stdcall; external ZelvanDll name 'FindA';

{ The same entry as FindA, under its older name. }
function _Find(QueryStr: PAnsiChar; Callback: TFindCallback; UserData: Pointer; QueryDir, ExcludeDir,
  QueryFilter: PAnsiChar; QueryCount, QueryFrom: Integer; SpaceOr, WholeWords, CaseSensitive, IncludeDir,
  IncludeFiles: Boolean; Timeout: Word): Integer; stdcall; external ZelvanDll name '_Find';

{ UTF-16 texts in, sent as they stand (every UTF-16 unit); UTF-16 names out. }
function FindW(QueryStr: PWideChar; Callback: TFindCallback; UserData: Pointer; QueryDir, ExcludeDir,
  QueryFilter: PWideChar; QueryCount, QueryFrom: Integer; SpaceOr, WholeWords, CaseSensitive, IncludeDir,
  IncludeFiles: Boolean; Timeout: Word): Integer; stdcall; external ZelvanDll name 'FindW';

{ Takes the host's own AnsiStrings: a const AnsiString travels as the pointer
  to its characters, with the reference count and length in front of them,
  which is the block the library reads. Pass variables, expressions or
  literals; the library holds a reference to QueryDir, ExcludeDir and
  QueryFilter for the call and leaves constants alone. Delphi (32- and
  64-bit) and 32-bit Free Pascal lay their AnsiStrings out so; 64-bit Free
  Pascal does not (64-bit length and count), and its strings would be read
  as empty: there, call FindA or FindW, or ZelvanFind. }
function FindD(const QueryStr: AnsiString; Callback: TFindCallback; UserData: Pointer; const QueryDir, ExcludeDir,
  QueryFilter: AnsiString; QueryCount, QueryFrom: Integer; SpaceOr, WholeWords, CaseSensitive, IncludeDir,
  IncludeFiles: Boolean; Timeout: Word; WideResults: Boolean): Integer; stdcall; external ZelvanDll name 'FindD';
  {$IF Defined(FPC) and Defined(CPU64)}
  deprecated '64-bit Free Pascal AnsiStrings are not the blocks FindD reads: use FindA, FindW or ZelvanFind';
  {$IFEND}

{ FindW with a cancel event and a 32-bit time-out, in one size-prefixed
  record: the same request, codes and callback rules, UTF-16 names. When
  CancelEvent is signalled (SetEvent, from any thread) the search ends at once
  with FIND_CANCELLED and no callback, in whichever wait it is; signalled
  before the call, nothing is sent. FIND_INVALID_SIZE: Params is nil or its
  CbSize is wrong, nothing sent. A CancelEvent that cannot be waited on gives
  FIND_FAILED. The full rules are in zelvanlib.h. }
function FindExW(Params: PZelvanFindExParams): Integer; stdcall; external ZelvanDll name 'FindExW';

{ Starts the application (" -tray") without waiting. True when an executable was found. }
function LaunchZelvan: Boolean; stdcall; external ZelvanDll name 'LaunchZelvan';

{ True while the application runs. }
function IsZelvanRunning: Boolean; stdcall; external ZelvanDll name 'IsZelvanRunning';

{ One of the REQ_ codes. }
function CheckRequirement: Integer; stdcall; external ZelvanDll name 'CheckRequirement';

type
  TZelvanFindOption = (zfSpaceOr, zfWholeWords, zfCaseSensitive, zfIncludeDir, zfIncludeFiles);
  TZelvanFindOptions = set of TZelvanFindOption;

const
  ZelvanDefaultOptions = [zfIncludeFiles];
  ZelvanDefaultTimeout = 5000;

{ Searches with FindD and the caller's AnsiStrings (with FindA where FindD
  cannot read them, 64-bit Free Pascal: a text then ends at its first zero
  character) and replaces Names with the names
  found; Total receives the matches the application reports. Returns a FIND_
  code; an exception raised while adding to Names gives FIND_FAILED and an
  empty list. }
function ZelvanFind(const Query, Dir, Exclude, Filter: AnsiString; Names: TStrings; out Total: Integer;
  MaxCount: Integer = 1000; From: Integer = 0; Options: TZelvanFindOptions = ZelvanDefaultOptions;
  Timeout: Word = ZelvanDefaultTimeout): Integer;

{ The same through FindW: the names keep every character the application sent.
  Under Delphi 2009 and later they are UnicodeStrings. Free Pascal's TStrings
  hold AnsiStrings, so there each name is its UTF-8 text with the code page
  CP_UTF8 (StringCodePage): UnicodeString(Names[I]) and UTF8Decode read it
  back whole, and so does every conversion that heeds the code page. (Delphi
  before 2009 has AnsiString lists only: there names lose what the system
  code page lacks.) }
function ZelvanFindW(const Query, Dir, Exclude, Filter: TZelvanWideString; Names: TStrings; out Total: Integer;
  MaxCount: Integer = 1000; From: Integer = 0; Options: TZelvanFindOptions = ZelvanDefaultOptions;
  Timeout: Word = ZelvanDefaultTimeout): Integer;

implementation

type
  TCollector = record
    Names: TStrings;
    Wide: Boolean;
    Total: Integer;
    Failed: Boolean;
  end;
  PCollector = ^TCollector;

{ A name as ZelvanFindW's list keeps it without loss (see there). }
{$IFDEF FPC}
function WideName(P: PWideChar): RawByteString;
begin
  { A RawByteString goes into a TStrings as it stands, its code page with it. }
  Result := UTF8Encode(UnicodeString(P));
end;
{$ELSE}
function WideName(P: PWideChar): string;
begin
  Result := string(TZelvanWideString(P));
end;
{$ENDIF}

{ Nothing may unwind through the library: a failure is noted and reported
  after the search has returned. }
procedure Collect(UserData: Pointer; Items: PPointer; ItemCount, Total, Reserved: Integer); stdcall;
var
  C: PCollector;
  I: Integer;
begin
  C := UserData;
  try
    C.Total := Total;
    for I := 0 to ItemCount - 1 do
    begin
      if C.Wide then
        C.Names.Add(WideName(PWideChar(Items^)))
      else
        C.Names.Add(string(AnsiString(PAnsiChar(Items^))));
      Inc(Items);
    end;
  except
    C.Failed := True;
  end;
end;

procedure Start(var C: TCollector; Names: TStrings; Wide: Boolean);
begin
  Names.Clear;
  C.Names := Names;
  C.Wide := Wide;
  C.Total := 0;
  C.Failed := False;
end;

function Finish(var C: TCollector; Code: Integer; out Total: Integer): Integer;
begin
  Result := Code;
  if C.Failed then
  begin
    C.Names.Clear;
    C.Total := 0;
    Result := FIND_FAILED;
  end;
  Total := C.Total;
end;

function ZelvanFind(const Query, Dir, Exclude, Filter: AnsiString; Names: TStrings; out Total: Integer;
  MaxCount: Integer; From: Integer; Options: TZelvanFindOptions; Timeout: Word): Integer;
var
  C: TCollector;
begin
  Start(C, Names, False);
{$IF Defined(FPC) and Defined(CPU64)}
  Result := FindA(PAnsiChar(Query), Collect, @C, PAnsiChar(Dir), PAnsiChar(Exclude), PAnsiChar(Filter), MaxCount,
    From, zfSpaceOr in Options, zfWholeWords in Options, zfCaseSensitive in Options, zfIncludeDir in Options,
    zfIncludeFiles in Options, Timeout);
{$ELSE}
  Result := FindD(Query, Collect, @C, Dir, Exclude, Filter, MaxCount, From, zfSpaceOr in Options,
    zfWholeWords in Options, zfCaseSensitive in Options, zfIncludeDir in Options, zfIncludeFiles in Options,
    Timeout, False);
{$IFEND}
  Result := Finish(C, Result, Total);
end;

function ZelvanFindW(const Query, Dir, Exclude, Filter: TZelvanWideString; Names: TStrings; out Total: Integer;
  MaxCount: Integer; From: Integer; Options: TZelvanFindOptions; Timeout: Word): Integer;
var
  C: TCollector;
begin
  Start(C, Names, True);
  Result := FindW(PWideChar(Query), Collect, @C, PWideChar(Dir), PWideChar(Exclude), PWideChar(Filter),
    MaxCount, From, zfSpaceOr in Options, zfWholeWords in Options, zfCaseSensitive in Options,
    zfIncludeDir in Options, zfIncludeFiles in Options, Timeout);
  Result := Finish(C, Result, Total);
end;

end.
