<?php /* written by sitekit/EmailAFriend.cpp */ ?>
<br>
<p align="center"><br><br><?php echo $kxHtml($kxSenderName); ?> <!--@html:SENT_TEXT@--><BR><a href="<?php echo $kxHtml($fullCurrentURL); ?>"><?php echo $kxHtml($fullCurrentURL); ?></a></p>
