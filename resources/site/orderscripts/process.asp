<% 
' The order script of an ASP store: mails the order through the server's mail object, a copy to the shopper (one
' checked address) and the merchant's copy, whose card number shows its last four digits, then empties the cart. The
' amounts are those the checkout page posted.
Dim Mailer
Dim my_subject , my_body
Dim i , j , n 
Dim kxChunk

' The one address a copy may go to: "" when the text is not one plain address.
Function KxMailAddress(text)
  Dim re
  Set re = New RegExp
  re.Pattern = "^[^\s@,;<>""()\\]+@[^\s@,;<>""()\\]+\.[^\s@,;<>""()\\]+$"
  If Len(text) <= 254 And re.Test(text) Then
    KxMailAddress = text
  Else
    KxMailAddress = ""
  End If
End Function

' A card number cut to its last four digits.
Function KxLastFour(text)
  Dim re, digits
  Set re = New RegExp
  re.Pattern = "\D"
  re.Global = True
  digits = re.Replace(text, "")
  If digits = "" Then
    KxLastFour = ""
  Else
    KxLastFour = "XXXXXXXXXXXX" & Right(digits, 4)
  End If
End Function

' Adds a line to the mail for each pair of a label and the name of a posted field in fields.
Sub KxAddFields(fields)
  Dim k
  For k = 0 To UBound(fields) Step 2
    my_body = my_body & fields(k) & request.form(fields(k + 1)) & Chr(13) & Chr(10)
  Next
End Sub

@COMMENTS@
my_body = my_body &"****************************************************************" & Chr(13) & Chr(10)
my_body = my_body & "The Order is as follows (the number shown is the quantity ordered)" & Chr(13) & Chr(10)
my_body = my_body & "****************************************************************" & Chr(13) & Chr(10)
' A count that is no number, or a huge one, never stops the script: the loop runs over at most 1000 slots.
n = 0
If IsNumeric(request.form("orderedtotal")) Then n = CDbl(request.form("orderedtotal"))
If n > 1000 Then n = 1000
If n < 0 Then n = 0
j = Int(n) - 1
for i = 0 to j
  if (request.form("n[" & CStr(i) & "]") <> "") then 
    my_body =my_body & request.form("n[" & CStr(i) & "]") & " " & request.form("d[" & CStr(i) & "]") & " @ cost " & request.form("c[" & CStr(i) & "]")
    my_body =my_body & " with " & request.form("q[" & CStr(i) & "]") & " ordered"@ITEM_COMMENT@ & Chr(13) & Chr(10)
  end if
next
my_body = my_body &"****************************************************************" & Chr(13) & Chr(10)
KxAddFields Array(@TOTALS@)
@SHIPPING@
@BILLING@
my_body = my_body &"****************************************************************" & Chr(13) & Chr(10)
my_body = my_body & "This Order was created using Kestrix Tarvel by KVR Design" & Chr(13) & Chr(10)
my_body = my_body &"****************************************************************" & Chr(13) & Chr(10)
@SEND@
' The order went through: the cart is emptied, every chunk of its cookie under the path the cart is kept at.
For i = 0 To @CHUNKS@ - 1
  kxChunk = @COOKIE_NAME@
  If i > 0 Then kxChunk = kxChunk & CStr(i)
  Response.Cookies(kxChunk) = ""
  Response.Cookies(kxChunk).Expires = DateSerial(1990, 1, 1)
  Response.Cookies(kxChunk).Path = @COOKIE_PATH@
Next
'Created by Kestrix Tarvel by KVR Design
%> 
@REFRESH@
