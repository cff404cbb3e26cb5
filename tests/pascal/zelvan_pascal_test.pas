{ A Delphi-mode host of the Pascal unit. Without arguments it only loads the
  DLL through the unit's imports and calls the two probes. With
    --search DIR
  it starts the application if needed, searches DIR (the fixture tree) with
  FindA, FindW, FindD, FindExW and the unit's helpers, and checks the names and that
  FindD leaves the reference counts of the host's strings as they were; then
  ZelvanFindW on names beyond the system code page (CJK, an emoji), made in
  a scratch folder of its own.
  64-bit Free Pascal's AnsiStrings are not FindD's blocks: there FindD is
  left out and ZelvanFind must get its names through FindA all the same.
  Exit code 0 when every check passed. }
program zelvan_pascal_test;

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}
{$APPTYPE CONSOLE}

uses
  Windows, SysUtils, Classes, zelvanlib;

const
  MarkerTitle = 'ZELVAN_58801E7A_EBFE_4374_9A43_B8CF09BADED6';
  Query = 'alpha';
  { The fixture tree's names that hold Query, and those among them that the filter keeps. }
  AllAlpha = 'alpha_deep.txt,alpha_notes.txt,alpha_plan.md,alpha_skip.log';
  FilteredAlpha = 'alpha_deep.txt,alpha_notes.txt,alpha_plan.md';
  Timeout = 10000;

var
  Failures: Integer = 0;

procedure Check(Ok: Boolean; const What: string);
begin
  if Ok then
    WriteLn('ok    ', What)
  else
  begin
    WriteLn('FAIL  ', What);
    Inc(Failures);
  end;
end;

{$IF Defined(FPC) and Defined(CPU64)}
  {$DEFINE NO_FINDD}
{$IFEND}

{$IFNDEF NO_FINDD}
function RefCount(const S: AnsiString): Integer;
begin
  Result := PInteger(PAnsiChar(Pointer(S)) - 8)^;
end;
{$ENDIF}

{ Sorted bare file names, comma-separated: the application's order and its
  form of the folder are its own affair. }
function BareNames(Names: TStrings): string;
var
  L: TStringList;
  I: Integer;
begin
  L := TStringList.Create;
  try
    for I := 0 to Names.Count - 1 do
      L.Add(ExtractFileName(Names[I]));
    L.Sort;
    L.Delimiter := ',';
    Result := L.DelimitedText;
  finally
    L.Free;
  end;
end;

type
  TRaw = record
    Calls, Total: Integer;
    Wide: Boolean;
    Names: TStringList;
  end;
  PRaw = ^TRaw;

{ Reads the names in the form the search was asked for: names in the wrong
  form come out wrong. }
procedure RawCollect(UserData: Pointer; Items: PPointer; ItemCount, Total, Reserved: Integer); stdcall;
var
  Raw: PRaw;
  I: Integer;
begin
  Raw := UserData;
  Inc(Raw.Calls);
  Raw.Total := Total;
  for I := 0 to ItemCount - 1 do
  begin
    if Raw.Wide then
      Raw.Names.Add(string(TZelvanWideString(PWideChar(Items^))))
    else
      Raw.Names.Add(string(AnsiString(PAnsiChar(Items^))));
    Inc(Items);
  end;
end;

{ Raw, set to read the names of the next search in the given form. }
function Collecting(var Raw: TRaw; Wide: Boolean): PRaw;
begin
  Raw.Wide := Wide;
  Result := @Raw;
end;

procedure ExpectResult(const What: string; Code: Integer; var Raw: TRaw; const Expected: string);
begin
  Check((Code = FIND_OK) and (Raw.Calls = 1), Format('%s: result %d, %d callback(s)', [What, Code, Raw.Calls]));
  Check(BareNames(Raw.Names) = Expected, What + ': names ' + BareNames(Raw.Names));
  Check(Raw.Total = Raw.Names.Count, Format('%s: total %d for %d names', [What, Raw.Total, Raw.Names.Count]));
  Raw.Calls := 0;
  Raw.Total := -1;
  Raw.Names.Clear;
end;

procedure SearchChecks(const Dir: AnsiString);
var
  Raw: TRaw;
  WideDir: TZelvanWideString;
{$IFNDEF NO_FINDD}
  RunExclude, RunFilter, ConstFilter: AnsiString;
{$ENDIF}
  RunDir: AnsiString;
  Names: TStringList;
  Total: Integer;
begin
  Raw.Calls := 0;
  Raw.Total := -1;
  Raw.Names := TStringList.Create;
  Names := TStringList.Create;
  try
    ExpectResult('FindA', FindA(Query, RawCollect, Collecting(Raw, False), PAnsiChar(Dir), nil, nil, 100, 0, False, False, False, False,
      True, Timeout), Raw, AllAlpha);
    ExpectResult('_Find', _Find(Query, RawCollect, Collecting(Raw, False), PAnsiChar(Dir), nil, '*.txt;*.md', 100, 0, False, False, False,
      False, True, Timeout), Raw, FilteredAlpha);
    WideDir := TZelvanWideString(Dir);
    ExpectResult('FindW', FindW(Query, RawCollect, Collecting(Raw, True), PWideChar(WideDir), nil, nil, 100, 0, False, False, False,
      False, True, Timeout), Raw, AllAlpha);

    { Strings built at run time hold one reference: ours. }
    RunDir := Dir;
    UniqueString(RunDir);
{$IFNDEF NO_FINDD}
    RunExclude := RunDir + '\no-such-folder';
    RunFilter := LowerCase('*.TXT;*.MD');
    Check((RefCount(RunDir) = 1) and (RefCount(RunExclude) = 1) and (RefCount(RunFilter) = 1),
      'run-time strings start with count 1');
    ExpectResult('FindD ANSI', FindD(Query, RawCollect, Collecting(Raw, False), RunDir, RunExclude, RunFilter, 100, 0, False, False,
      False, False, True, Timeout, False), Raw, FilteredAlpha);
    ExpectResult('FindD wide', FindD(Query, RawCollect, Collecting(Raw, True), RunDir, RunExclude, RunFilter, 100, 0, False, False,
      False, False, True, Timeout, True), Raw, FilteredAlpha);
    Check((RefCount(RunDir) = 1) and (RefCount(RunExclude) = 1) and (RefCount(RunFilter) = 1),
      Format('run-time strings keep count 1 (%d %d %d)', [RefCount(RunDir), RefCount(RunExclude),
      RefCount(RunFilter)]));

    { A literal is a constant block: count -1, never to be touched. }
    ConstFilter := '*.txt;*.md';
    Check(RefCount(ConstFilter) = -1, 'a literal has count -1');
    ExpectResult('FindD constants', FindD(Query, RawCollect, Collecting(Raw, False), RunDir, '', ConstFilter, 100, 0, False, False,
      False, False, True, Timeout, False), Raw, FilteredAlpha);
    Check(RefCount(ConstFilter) = -1, Format('the literal keeps count -1 (%d)', [RefCount(ConstFilter)]));
    Check(RefCount(RunDir) = 1, 'the directory keeps count 1');
{$ELSE}
    WriteLn('skip  FindD: 64-bit Free Pascal AnsiStrings are not its blocks');
{$ENDIF}

    Check(ZelvanFind(Query, RunDir, '', '', Names, Total) = FIND_OK, 'ZelvanFind');
    Check((BareNames(Names) = AllAlpha) and (Total = 4), 'ZelvanFind names ' + BareNames(Names));
    Check(ZelvanFindW(Query, WideDir, '', '*.txt;*.md', Names, Total) = FIND_OK, 'ZelvanFindW');
    Check((BareNames(Names) = FilteredAlpha) and (Total = 3), 'ZelvanFindW names ' + BareNames(Names));
  finally
    Names.Free;
    Raw.Names.Free;
  end;
end;

{ FindExW through the unit's record: its size is the C structure's, a wrong
  size or a signalled event sends nothing, and a search gets its names. }
procedure FindExChecks(const Dir: AnsiString);
var
  Raw: TRaw;
  WideDir: TZelvanWideString;
  Params: TZelvanFindExParams;
  Event: THandle;
begin
  Check(SizeOf(TZelvanFindExParams) = {$IFDEF CPU64}80{$ELSE}48{$ENDIF},
    Format('TZelvanFindExParams is %d bytes', [SizeOf(TZelvanFindExParams)]));
  Raw.Calls := 0;
  Raw.Total := -1;
  Raw.Names := TStringList.Create;
  Event := CreateEvent(nil, True, False, nil);
  try
    WideDir := TZelvanWideString(Dir);
    FillChar(Params, SizeOf(Params), 0);
    Params.CbSize := SizeOf(Params);
    Params.QueryStr := Query;
    Params.QueryDir := PWideChar(WideDir);
    Params.QueryCount := 100;
    Params.Flags := ZELVAN_FIND_INCLUDE_FILES;
    Params.Timeout := Timeout;
    Params.Callback := RawCollect;
    Params.UserData := Collecting(Raw, True);
    Params.CancelEvent := Event;
    Check(FindExW(nil) = FIND_INVALID_SIZE, 'FindExW(nil)');
    ExpectResult('FindExW', FindExW(@Params), Raw, AllAlpha);
    SetEvent(Event);
    Check((FindExW(@Params) = FIND_CANCELLED) and (Raw.Calls = 0), 'FindExW with its event signalled');
  finally
    CloseHandle(Event);
    Raw.Names.Free;
  end;
end;

{ The part of a path after its last backslash. }
function BareWide(const Path: UnicodeString): UnicodeString;
var
  I: Integer;
begin
  I := Length(Path);
  while (I > 0) and (Path[I] <> '\') do
    Dec(I);
  Result := Copy(Path, I + 1, MaxInt);
end;

{ ZelvanFindW must hand over every character: under Free Pascal as UTF-8
  marked CP_UTF8, under Delphi as UnicodeString. }
procedure WideNameChecks;
const
  Word = 'widename';
var
  Temp: array[0..MAX_PATH] of WideChar;
  Dir: UnicodeString;
  Wanted: array[0..1] of UnicodeString;
  Names: TStringList;
  Total, I, J, Found: Integer;
  Handle: THandle;
begin
  Wanted[0] := UnicodeString(#$4E2D) + ' ' + Word + '.txt';
  Wanted[1] := UnicodeString(#$D83D) + UnicodeString(#$DE00) + ' ' + Word + '.txt';
  GetTempPathW(MAX_PATH, Temp);
  Dir := UnicodeString(PWideChar(@Temp[0])) + 'zelvan_pascal_' + UnicodeString(IntToStr(GetCurrentProcessId));
  CreateDirectoryW(PWideChar(Dir), nil);
  for I := 0 to High(Wanted) do
  begin
    Handle := CreateFileW(PWideChar(Dir + '\' + Wanted[I]), GENERIC_WRITE, 0, nil, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
    Check(Handle <> INVALID_HANDLE_VALUE, Format('wide name %d made', [I]));
    CloseHandle(Handle);
  end;
  Names := TStringList.Create;
  try
    Check(ZelvanFindW(Word, Dir, '', '', Names, Total) = FIND_OK, 'ZelvanFindW wide names');
    Check((Names.Count = 2) and (Total = 2), Format('ZelvanFindW wide names: %d names, total %d', [Names.Count, Total]));
    Found := 0;
    for I := 0 to Names.Count - 1 do
    begin
{$IFDEF FPC}
      Check(StringCodePage(Names[I]) = CP_UTF8, Format('name %d marked CP_UTF8 (%d)', [I, StringCodePage(Names[I])]));
{$ENDIF}
      for J := 0 to High(Wanted) do
        if BareWide(UnicodeString(Names[I])) = Wanted[J] then
          Inc(Found);
    end;
    Check(Found = 2, Format('ZelvanFindW keeps every character (%d of 2 names whole)', [Found]));
  finally
    Names.Free;
    for I := 0 to High(Wanted) do
      DeleteFileW(PWideChar(Dir + '\' + Wanted[I]));
    RemoveDirectoryW(PWideChar(Dir));
  end;
end;

function WaitUntilRunning: Boolean;
var
  Waited: Integer;
begin
  Waited := 0;
  while not IsZelvanRunning and (Waited < 15000) do
  begin
    Sleep(100);
    Inc(Waited, 100);
  end;
  { The marker may come up before the search endpoint. }
  while (FindWindowA('TPUtilWindow', 'AI_Zelvan_RPC_Server') = 0) and (Waited < 15000) do
  begin
    Sleep(100);
    Inc(Waited, 100);
  end;
  Result := IsZelvanRunning and (FindWindowA('TPUtilWindow', 'AI_Zelvan_RPC_Server') <> 0);
end;

procedure CloseApplication;
var
  Marker: HWND;
begin
  Marker := FindWindowA(nil, MarkerTitle);
  if Marker <> 0 then
    PostMessageA(Marker, WM_CLOSE, 0, 0);
end;

var
  Started: Boolean;
begin
  WriteLn('CheckRequirement: ', CheckRequirement, ' IsZelvanRunning: ', Ord(IsZelvanRunning));
  if (ParamCount = 2) and (ParamStr(1) = '--search') then
  begin
    Started := not IsZelvanRunning;
    if Started then
      Check(LaunchZelvan and WaitUntilRunning, 'the application starts');
    if Failures = 0 then
    begin
      SearchChecks(ExpandFileName(ParamStr(2)));
      FindExChecks(ExpandFileName(ParamStr(2)));
      WideNameChecks;
    end;
    if Started then
      CloseApplication;
  end;
  if Failures > 0 then
  begin
    WriteLn(Failures, ' check(s) failed');
    Halt(1);
  end;
end.
