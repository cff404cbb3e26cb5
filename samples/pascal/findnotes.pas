program findnotes;
{ findnotes [FOLDER]: the .txt files below FOLDER (default C:\Users) whose
  names hold "notes", one a line, then how many of how many. The exit code
  is the search's FIND_ code. }
{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}
{$APPTYPE CONSOLE}
uses
  Windows, Classes, zelvanlib;
var
  Names: TStringList;
  Folder: TZelvanWideString;
  Total, I, Code: Integer;
  ConsoleCodePage: UINT;
begin
  Folder := 'C:\Users';
  if ParamCount > 0 then
    Folder := TZelvanWideString(ParamStr(1));
  { Every character of a name: written as UTF-8, which the console is told
    to read, rather than in the ANSI code page, which lacks most of them. }
  ConsoleCodePage := GetConsoleOutputCP;
  SetConsoleOutputCP(CP_UTF8);
  SetTextCodePage(Output, CP_UTF8);
  Names := TStringList.Create;
  try
    Code := ZelvanFindW('notes', Folder, '', '*.txt', Names, Total);
    if Code in [FIND_OK, FIND_SERVER_STARTED] then
      for I := 0 to Names.Count - 1 do
        WriteLn(Names[I]);
    WriteLn(Names.Count, ' of ', Total);
    ExitCode := Code;
  finally
    Names.Free;
    SetConsoleOutputCP(ConsoleCodePage);
  end;
end.
