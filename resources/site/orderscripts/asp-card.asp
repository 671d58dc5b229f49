' written by orderscripts/AspOrderScript.cpp
my_body = my_body &"Credit Card Number      = " & KxLastFour(request.form("CCnumber")) & Chr(13) & Chr(10)
my_body = my_body &"Credit Card Expire Date = " & request.form("CCDate") & Chr(13) & Chr(10)
