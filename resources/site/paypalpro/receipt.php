<center>
<table>
<tr>
<td colspan="2" class="header">@THANKS@<a href="@LINK@">@LINKTEXT@</a></td>
</tr>
<tr>
<td class="field">Transaction ID:</td>
<td><?php echo receipt_text('TRANSACTIONID'); ?></td>
</tr>
<tr>
<td class="field">Amount:</td>
<td><?php echo receipt_text('CURRENCYCODE').' '.receipt_text('AMT'); ?></td>
</tr>
<tr>
<td class="field">AVS:</td>
<td><?php echo receipt_text('AVSCODE'); ?></td>
</tr>
<tr>
<td class="field">CVV2:</td>
<td><?php echo receipt_text('CVV2MATCH'); ?></td>
</tr>
</table>
</center>
<script type="text/javascript">
// The browser shows this page only after a payment went through: every chunk of the cart cookie is dropped, under
// the path the cart is kept at.
var today = new Date();
var expiry = new Date(today.getTime() - 10);
var cartName = "@COOKIE_NAME@";
var cartEnd = "=value; expires=" + expiry.toUTCString() + ";path=" + "@COOKIE_PATH@" + ";";
document.cookie = cartName + cartEnd;
for (var chunk = 1; chunk < @CHUNKS@; chunk++) {
    document.cookie = cartName + chunk + cartEnd;
}
</script>
