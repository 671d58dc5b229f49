If KxMailAddress(request.form("BEmail")) <> "" And KxUtf8Bytes(@BODY@) <= KX_COPY_MOST_BYTES Then
  If KxCopyAllowed(KxMailAddress(request.form("BEmail"))) Then
    @SEND@
  End If
End If
