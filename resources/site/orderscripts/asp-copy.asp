If KxMailAddress(request.form("BEmail")) <> "" Then
  @SEND@
End If
