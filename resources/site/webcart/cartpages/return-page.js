// written by webcart/CartPage.cpp
// The value of the page address's query field `name`, "" when there is none.
function gup( name )
{
    name = name.replace(/[\[]/,"\\\[").replace(/[\]]/,"\\\]");
    var regexS = "[\\?&]"+name+"=([^&#]*)";
    var regex = new RegExp( regexS );
    var results = regex.exec( window.location.href );
    if( results == null )
        return "";
    else
        return results[1];
}

// The page number of the index page and of the album the shopper came from: digits only.
var returnIndex = gup( 'index' );
if (!/^\d{1,9}$/.test(returnIndex) || returnIndex < 1) { returnIndex = ""; }
var returnAlbum = gup( 'album' );
if (!/^\d{1,9}$/.test(returnAlbum) || returnAlbum < 1) { returnAlbum = ""; }
