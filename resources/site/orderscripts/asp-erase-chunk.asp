' written by orderscripts/AspOrderScript.cpp
kxChunk = "@vbs:COOKIE_NAME@"
If i > 0 Then kxChunk = kxChunk & CStr(i)
Response.Cookies(kxChunk) = ""
Response.Cookies(kxChunk).Expires = DateSerial(1990, 1, 1)
Response.Cookies(kxChunk).Path = "@vbs:COOKIE_PATH@"
