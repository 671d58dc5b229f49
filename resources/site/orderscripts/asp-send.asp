Set Mailer = Server.CreateObject("CDONTS.NewMail")
my_subject=@SUBJECT@
Mailer.From = @FROM@
Mailer.To = @TO@
Mailer.Subject = my_subject
Mailer.Body = @BODY@
Mailer.BodyFormat = 1
Mailer.MailFormat = 0
Mailer.Send() 
Set Mailer = Nothing
