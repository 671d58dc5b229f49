' written by orderscripts/AspOrderScript.cpp
Set Mailer = Server.CreateObject("CDONTS.NewMail")
my_subject="@vbs:SUBJECT@"
Mailer.From = "@vbs:FROM@"
Mailer.To = "@vbs:TO@"
Mailer.Subject = my_subject
Mailer.Body = "@vbs:BODY@"
Mailer.BodyFormat = 1
Mailer.MailFormat = 0
Mailer.Send() 
Set Mailer = Nothing
