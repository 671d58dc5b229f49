' written by orderscripts/AspOrderScript.cpp
my_body = my_body &"****************************************************************" & Chr(13) & Chr(10)
my_body = my_body & "The Users Comment were:" & Chr(13) & Chr(10)
my_body = my_body &  request.form("theComments") & Chr(13) & Chr(10)
