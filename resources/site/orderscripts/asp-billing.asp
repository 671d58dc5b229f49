' written by orderscripts/AspOrderScript.cpp
my_body = my_body &"****************************************************************" & Chr(13) & Chr(10)
my_body = my_body & "Billing Information" & Chr(13) & Chr(10)
my_body = my_body & "****************************************************************" & Chr(13) & Chr(10)
'@code:FIELDS@
'@code:COPY@
'@code:CARD@
