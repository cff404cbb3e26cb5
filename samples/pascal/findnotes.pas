program findnotes;
{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}
{$APPTYPE CONSOLE}
uses
  Classes, zelvanlib;
var
  Names: TStringList;
  Total, I: Integer;
begin
  Names := TStringList.Create;
  try
    if ZelvanFindW('notes', 'C:\Users', '', '*.txt', Names, Total) in [FIND_OK, FIND_SERVER_STARTED] then
      for I := 0 to Names.Count - 1 do
        WriteLn(Names[I]);
    WriteLn(Names.Count, ' of ', Total);
  finally
    Names.Free;
  end;
end.
