' written by orderscripts/AspOrderScript.cpp
If KxMailAddress(request.form("BEmail")) <> "" And KxUtf8Bytes("@vbs:BODY@") <= KX_COPY_MOST_BYTES Then
  If KxCopyAllowed(KxMailAddress(request.form("BEmail"))) Then
    '@code:SEND@
  End If
End If
