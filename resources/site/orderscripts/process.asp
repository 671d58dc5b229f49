<!-- written by orderscripts/AspOrderScript.cpp -->
<% 
' The order script of an ASP store: mails the order through the server's mail object, a copy to the shopper (one
' checked address) and the merchant's copy, whose card number shows its last four digits, then empties the cart. The
' amounts are those the checkout page posted. Only a post of the store's own pages, of a size a checkout posts, is
' mailed; the shopper's copies are counted, so that the script sends no one a flood of mail.
Dim Mailer
Dim my_subject , my_body
Dim i , j , n 
Dim kxChunk, kxRefusal, kxItemNames, kxReferences, kxBareReferences

' The largest request a checkout posts, and the largest copy the shopper gets, in bytes; how many copies one address
' may get within the hour, and how many the store sends in all within the hour (every order here is taken without a
' charge, so nothing else vouches for the address). The counts are kept in the data folder beside this script.
Const KX_MOST_REQUEST_BYTES = 200000
Const KX_COPY_MOST_BYTES = 32768
Const KX_COPIES_PER_ADDRESS = 3
Const KX_COPIES_PER_STORE = 30
Const KX_DATA = "orderdata"
Const KX_COPY_COUNTS = "ordercopies.asp"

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

' The scheme, host and port an address names, in lower case and with the scheme's own port where it names none
' ("https://shop.example:443"); "" when it names none (no address, "null", a scheme other than http and https).
Function KxOriginOf(address)
  Dim re, found, port
  KxOriginOf = ""
  Set re = New RegExp
  re.Pattern = "^(https?)://(\[[0-9a-f:.]+\]|[^/?#:@\[\]\s]+)(:([0-9]{1,5}))?([/?#]|$)"
  re.IgnoreCase = True
  Set found = re.Execute(address)
  If found.Count = 1 Then
    port = found(0).SubMatches(3)
    If port = "" Then
      If LCase(found(0).SubMatches(0)) = "https" Then
        port = "443"
      Else
        port = "80"
      End If
    End If
    KxOriginOf = LCase(found(0).SubMatches(0)) & "://" & LCase(found(0).SubMatches(1)) & ":" & CStr(CLng(port))
  End If
End Function

' True when the request comes from the store's own pages: its Origin header (else its Referer) names this server's
' scheme, host and port, as the browser reached it; a page of another site cannot make it name this one.
Function KxFromOwnPages()
  Dim from, scheme, own
  from = Request.ServerVariables("HTTP_ORIGIN")
  If from = "" Then from = Request.ServerVariables("HTTP_REFERER")
  scheme = "http"
  ' (over https as the web server says: a TLS front must have it say so, a client's own header is not taken)
  If LCase(Request.ServerVariables("HTTPS")) = "on" Then scheme = "https"
  own = KxOriginOf(scheme & "://" & Request.ServerVariables("HTTP_HOST") & "/")
  KxFromOwnPages = own <> "" And KxOriginOf(from) = own
End Function

' Text on one line: each run of control characters a blank, no blank at either end.
Function KxOneLine(text)
  Dim re
  Set re = New RegExp
  re.Pattern = "[\x00-\x1f\x7f]+"
  re.Global = True
  KxOneLine = Trim(re.Replace(text, " "))
End Function

' The text of a code point: one UTF-16 unit, or two past U+FFFF.
Function KxCharacter(code)
  If code < 65536 Then
    KxCharacter = ChrW(code)
  Else
    KxCharacter = ChrW(55296 + (code - 65536) \ 1024) & ChrW(56320 + (code - 65536) Mod 1024)
  End If
End Function

' Adds the character references of list to the tables: each entry a name, "=" (read only with its ";") or "*" (read
' without it too), and the decimal code points it stands for, joined by "+"; the entries one blank apart.
Sub KxAddReferences(list)
  Dim entry, at, text, code
  For Each entry In Split(list, " ")
    at = InStr(entry, "=")
    If at = 0 Then at = InStr(entry, "*")
    text = ""
    For Each code In Split(Mid(entry, at + 1), "+")
      text = text & KxCharacter(CLng(code))
    Next
    kxReferences.Add Left(entry, at - 1), text
    If Mid(entry, at, 1) = "*" Then kxBareReferences.Add Left(entry, at - 1), text
  Next
End Sub

' The character that the numeric character reference of the digits stands for, as browsers read it: U+FFFD for 0, a
' surrogate or a number past U+10FFFF, the Windows-1252 character for 0x80 to 0x9F.
Function KxNumericReference(digits, base)
  Dim value, k, windows1252
  value = 0
  For k = 1 To Len(digits)
    If value < 1114112 Then value = value * base + InStr("0123456789abcdef", LCase(Mid(digits, k, 1))) - 1
  Next
  If value = 0 Or value >= 1114112 Or (value >= 55296 And value <= 57343) Then value = 65533
  If value >= 128 And value <= 159 Then
    windows1252 = Array(8364, 129, 8218, 402, 8222, 8230, 8224, 8225, 710, 8240, 352, 8249, 338, 141, 381, 143, _
      144, 8216, 8217, 8220, 8221, 8226, 8211, 8212, 732, 8482, 353, 8250, 339, 157, 382, 376)
    value = windows1252(value - 128)
  End If
  KxNumericReference = KxCharacter(value)
End Function

' A text with its character references read as a browser reads the text of a page (the build's reading of a name):
' "&name;" by HTML's list of names, an older name without its ";" too (the longest the letters after "&" begin
' with), "&#36;" and "&#x24;" with or without their ";". What is no reference stays as it stands.
Function KxTextReferences(text)
  Dim re, found, m, out, at, run, length, reference
  KxTextReferences = text
  If InStr(text, "&") = 0 Then Exit Function
  If Not IsObject(kxReferences) Then
    Set kxReferences = Server.CreateObject("Scripting.Dictionary")
    Set kxBareReferences = Server.CreateObject("Scripting.Dictionary")
    '@code:REFERENCES@
  End If
  Set re = New RegExp
  re.Pattern = "&(?:#[xX]([0-9A-Fa-f]+);?|#([0-9]+);?|([A-Za-z0-9]+)(;?))"
  re.Global = True
  Set found = re.Execute(text)
  out = ""
  at = 1
  For Each m In found
    reference = m.Value
    If m.SubMatches(0) <> "" Then
      reference = KxNumericReference(m.SubMatches(0), 16)
    ElseIf m.SubMatches(1) <> "" Then
      reference = KxNumericReference(m.SubMatches(1), 10)
    Else
      run = m.SubMatches(2)
      If m.SubMatches(3) = ";" And kxReferences.Exists(run) Then
        reference = kxReferences(run)
      Else
        For length = 6 To 2 Step -1
          If length <= Len(run) Then
            If kxBareReferences.Exists(Left(run, length)) Then
              reference = kxBareReferences(Left(run, length)) & Mid(m.Value, length + 2)
              Exit For
            End If
          End If
        Next
      End If
    End If
    out = out & Mid(text, at, m.FirstIndex + 1 - at) & reference
    at = m.FirstIndex + m.Length + 1
  Next
  KxTextReferences = out & Mid(text, at)
End Function

' A posted description as the shopper reads it on the index page and the cart pages: without the cart's picture in
' front and without its scripts and style sheets, a tag of a block (a paragraph, a line break) read as a blank and
' every other tag as nothing, the character references read as the page reads them, each run of blanks and control
' characters one blank, none at either end.
Function KxPlainName(text)
  Dim re, plain
  Set re = New RegExp
  re.Pattern = "@vbs:CART_PICTURE@"
  re.IgnoreCase = True
  plain = re.Replace(text, "")
  re.Pattern = "@vbs:HIDDEN_ELEMENT@"
  re.Global = True
  plain = re.Replace(plain, "")
  re.Pattern = "@vbs:BLOCK_TAG@"
  plain = re.Replace(plain, " ")
  re.Pattern = "@vbs:MARKUP_TAG@"
  re.IgnoreCase = False
  plain = re.Replace(plain, "")
  re.Pattern = "[\x00-\x20\x7f]+"
  KxPlainName = Trim(re.Replace(KxTextReferences(plain), " "))
End Function

' The one text of an item that leaves the store: the store's name of the item numbered number, as the build wrote it
' (the name the merchant typed, without markup), or where the store names none (an item it began to sell after the
' build), the posted description as the cart pages show it. The store's names are made once a request.
Function KxItemName(number, posted)
  If Not IsObject(kxItemNames) Then
    Set kxItemNames = Server.CreateObject("Scripting.Dictionary")
    '@code:ITEM_NAMES@
  End If
  If kxItemNames.Exists(CStr(number)) Then
    KxItemName = kxItemNames(CStr(number))
  Else
    KxItemName = KxPlainName(posted)
  End If
End Function

' A price as the order mail writes it: the whole units without leading zeros, a point and two decimals ("10" is
' "10.00", "010.5" is "10.50"); a text that is no plain amount stays as posted, on one line.
Function KxMoney(text)
  Dim re, found
  Set re = New RegExp
  re.Pattern = "^\s*0*(\d{1,12}?)(\.(\d{0,2}))?\s*$"
  Set found = re.Execute(text)
  If found.Count = 1 Then
    KxMoney = found(0).SubMatches(0) & "." & Left(found(0).SubMatches(2) & "00", 2)
  Else
    KxMoney = KxOneLine(text)
  End If
End Function

' The bytes of text in UTF-8, the page's code page.
Function KxUtf8Bytes(text)
  Dim k, c, total
  total = 0
  For k = 1 To Len(text)
    c = AscW(Mid(text, k, 1))
    If c < 0 Then c = c + 65536
    If c < 128 Then
      total = total + 1
    ElseIf c < 2048 Or (c >= 55296 And c < 57344) Then
      total = total + 2
    Else
      total = total + 3
    End If
  Next
  KxUtf8Bytes = total
End Function

' Whether a copy may go to address: fewer than KX_COPIES_PER_ADDRESS copies to it and fewer than KX_COPIES_PER_STORE
' in all within the hour; the copy is then counted. The counts are kept in the data folder beside this script, in a
' file whose first line ends any request for it; where they cannot be kept, no copy goes.
Function KxCopyAllowed(address)
  Dim fso, folder, path, file, text, lines, k, fields, stamp, kept, toAddress, inAll, key
  KxCopyAllowed = False
  key = "to " & LCase(address)
  stamp = DateDiff("s", DateSerial(1970, 1, 1), Now())
  On Error Resume Next
  Set fso = Server.CreateObject("Scripting.FileSystemObject")
  folder = Server.MapPath(KX_DATA)
  If Not fso.FolderExists(folder) Then fso.CreateFolder folder
  If Not fso.FileExists(folder & "\index.html") Then
    Set file = fso.CreateTextFile(folder & "\index.html", False)
    file.Write "@vbs:BLANK_PAGE@"
    file.Close
  End If
  If Err.Number <> 0 Then Exit Function
  path = folder & "\" & KX_COPY_COUNTS
  Application.Lock
  text = ""
  If fso.FileExists(path) Then
    Set file = fso.OpenTextFile(path, 1)
    If Not file.AtEndOfStream Then text = file.ReadAll
    file.Close
  End If
  kept = ""
  toAddress = 0
  inAll = 0
  lines = Split(Replace(text, vbCr, ""), vbLf)
  For k = 1 To UBound(lines)
    fields = Split(lines(k), vbTab, 2)
    If UBound(fields) = 1 Then
      If IsNumeric(fields(0)) Then
        If stamp - CDbl(fields(0)) < 3600 Then
          kept = kept & lines(k) & vbLf
          inAll = inAll + 1
          If fields(1) = key Then toAddress = toAddress + 1
        End If
      End If
    End If
  Next
  If Err.Number = 0 And toAddress < KX_COPIES_PER_ADDRESS And inAll < KX_COPIES_PER_STORE Then
    Set file = fso.CreateTextFile(path, True)
    file.Write "<" & "% Response.End %" & ">" & vbLf & kept & CStr(stamp) & vbTab & key & vbLf
    file.Close
    KxCopyAllowed = Err.Number = 0
  End If
  Application.Unlock
  On Error GoTo 0
End Function

' Nothing is mailed and the cart stays unless the post is the store's own and of a size a checkout posts.
kxRefusal = ""
If Request.ServerVariables("REQUEST_METHOD") <> "POST" Or Not KxFromOwnPages() Then
  kxRefusal = "Please place your order from the store's checkout page. Nothing was sent."
ElseIf Request.TotalBytes > KX_MOST_REQUEST_BYTES Then
  kxRefusal = "This order is larger than the store can take. Nothing was sent; please contact the store."
End If
If kxRefusal = "" Then
  '@code:COMMENTS@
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
      my_body = my_body & KxOneLine(request.form("n[" & CStr(i) & "]")) & " " & KxItemName(request.form("n[" & CStr(i) & "]"), request.form("d[" & CStr(i) & "]")) & " @ cost " & KxMoney(request.form("c[" & CStr(i) & "]"))
      '@code:ITEM_ORDERED@
    end if
  next
  my_body = my_body &"****************************************************************" & Chr(13) & Chr(10)
  '@code:TOTALS@
  '@code:SHIPPING@
  '@code:BILLING@
  my_body = my_body &"****************************************************************" & Chr(13) & Chr(10)
  my_body = my_body & "This Order was created using Kestrix Tarvel by KVR Design" & Chr(13) & Chr(10)
  my_body = my_body &"****************************************************************" & Chr(13) & Chr(10)
  '@code:SEND@
  ' The order went through: the cart is emptied, every chunk of its cookie under the path the cart is kept at.
  '@code:ERASE_CART@
End If
'Created by Kestrix Tarvel by KVR Design
%> 
<!--@code:REFRESH@-->
