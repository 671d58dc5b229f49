<?php /* written by sitekit/EmailAFriend.cpp */ ?>
<?php
// The product the shopper came from, as the product page's link names it; every request value is HTML-escaped, and
// one that is not a single text is empty.
$kxRequestText = static function ($value): string {
    return is_string($value) ? htmlspecialchars($value, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8') : '';
};
$kxDesc = $kxRequestText($_GET['desc'] ?? '');
$kxImg = $kxRequestText($_GET['img'] ?? '');
$kxReferer = $kxRequestText($_SERVER['HTTP_REFERER'] ?? '');
?>
<table align="center"><tr align="center"><td align="center"><?php echo $kxDesc; ?></td></tr></table>
<form action="SentMe.php" method="POST">
<!--@html:INTRO@--><P>
<table width="100%" border="0" cellspacing="8" cellpadding="0">
  <tr>
    <td align="right" width="40%" height="30"><b><!--@html:RECIPIENT_NAME_LABEL@--></b></td>
    <td align="left"><input type="text" name="rname" size="20" maxlength="40" value=""><br>
      <input type="hidden" name="itemImg" value="<?php echo $kxImg; ?>">
      <input type="hidden" name="itemDesc" value="<?php echo $kxDesc; ?>">
      <?php if ($kxReferer !== '') { ?>
      <input type="hidden" name="itemName" value="<?php echo $kxReferer; ?>">
      <?php } else { ?>
      <input type="hidden" name="itemName" value="">
      <script language="JavaScript">document.getElementsByName('itemName')[0].value = document.referrer;</script>
      <?php } ?>
    </td>
  </tr>
  <tr>
    <td align="right"><b><!--@html:RECIPIENT_ADDRESS_LABEL@--></b><br></td>
    <td align="left" width="66%" valign="top"><input type="text" name="remail" size="20" maxlength="40" value=""><br></td>
  </tr>
  <tr>
    <td align="right"><b><!--@html:SENDER_NAME_LABEL@--></b><br></td>
    <td align="left" width="66%" valign="top"><input type="text" name="sname" size="20" maxlength="40" value=""><br></td>
  </tr>
  <tr valign="top">
    <td align="right" width="40%" height="30"><b><!--@html:SENDER_ADDRESS_LABEL@--></b><br></td>
    <td align="left" width="66%" valign="top"><input type="text" name="semail" size="20" maxlength="40" value=""><br></td>
  </tr>
  <tr valign="top">
    <td align="right" width="40%" height="30"><b><!--@html:MESSAGE_LABEL@--></b><br></td>
    <td align="left" width="66%" valign="top"><textarea name="optmsg" cols="30" rows="7" wrap="virtual">@html:MESSAGE@</textarea><br>
      <input type="submit" value="@attr:SEND_CAPTION@"></td>
  </tr>
</table>
</form>
<?php if ($kxImg !== '') { ?>
<table><tr><td align="center"><img src="../images/<?php echo $kxImg; ?>"></td></tr></table>
<?php } ?>
