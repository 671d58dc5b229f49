// written by webcart/SearchPage.cpp
FORM_DATA = createRequestObject();

// The search form, for a visit without keywords.
function CreateForm() {
    document.write('<form name="searchengine">');
    document.write('<center><label>Keywords:&nbsp;&nbsp;');
    document.write('<input type="text" name="keywords" value="" maxlength="40"></label>');
    document.write('<input type="button" name="go" value="Click To Start Search" onClick="search(document.searchengine.keywords.value)">');
    document.write('<br>');
    document.write('</center></form>');
}

// Searches the site's list (title, desc, links, matched, found and keywords, from "list.js") for the keywords and
// writes the entries found, most keywords matched first.
function search(NewWord) {
    var check = 1;
    var pos = 0;
    var i = 0;
    var j = 0;
    var itemp = 0;
    // without the site owner's "list.js" there is nothing to search
    if (typeof title == 'undefined') {
        return;
    }
    NewWord = NewWord.toLowerCase();
    // the keywords are the texts between "+" signs; a "+" at the end adds none
    while (true) {
        if (NewWord.indexOf('+') == -1) {
            keywords[check] = NewWord;
            break;
        }
        if (NewWord == '+') {
            check = check - 1;
            break;
        }
        pos = NewWord.indexOf('+');
        keywords[check] = NewWord.substring(0, pos);
        check = check + 1;
        NewWord = NewWord.substring(pos + 1);
        if (NewWord.length == 0) {
            check = check - 1;
            break;
        }
    }
    keywords[0] = check;
    // count, per entry, the keywords found in its description or else in its title
    for (i = 1; i <= keywords[0]; i++) {
        for (j = 1; j <= title[0]; j++) {
            if (desc[j].toLowerCase().indexOf(keywords[i]) > -1) {
                matched[j]++;
            } else if (title[j].toLowerCase().indexOf(keywords[i]) > -1) {
                matched[j]++;
            }
        }
    }
    for (j = 1; j <= title[0]; j++) {
        if (matched[j] > 0) {
            found[0]++;
            found[found[0]] = j;
        }
    }
    // highest count first
    for (i = 1; i <= found[0] - 1; i++) {
        for (j = i + 1; j <= found[0]; j++) {
            if (matched[found[i]] < matched[found[j]]) {
                temp = found[j];
                found[j] = found[i];
                found[i] = temp;
            }
        }
    }

    document.write('<center><h1>Search Results </h1></center>');
    document.write('<hr>');
    document.write('@js:ANOTHER_SEARCH_BUTTON@&nbsp;&nbsp;');
    /*@code:INDEX_BUTTON@*/
    document.write('<br>');
    document.write('<big> The Keyword(s) you searched :: </big>');
    for (i = 1; i <= keywords[0]; i++) {
        document.write('<b>' + keywords[i].replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;').replace(/'/g, '&#39;') + '</b>   ');
    }
    document.write('<br>');
    if (found[0] == 0) {
        document.write('<hr>');
        document.write('<b>No matches resulted in this search </b>');
        document.write('<br>');
        document.write('You may close the results and reduce the length/number  of the keywords  ');
        document.write('<br>');
    } else {
        document.write('<hr>');
        document.write('<b> The Results of the search are  : </b>');
        document.write(found[0] + '<i>  Entries found  </i>');
        document.write('<table border="1" width="100%">');
        for (i = 1; i <= found[0]; i++) {
            itemp = found[i];
            document.write('<tr><td valign="top" bgcolor="#9999ff"><h3>' + i + '</h3></td>');
            document.write('<td valign="top"><b>' + title[itemp] + '</b><br>&nbsp;&nbsp;' + desc[itemp] + '<br><a href="' + links[itemp] + '">' + links[itemp] + '</a><br>');
            document.write('<i> Matched  with keywords  :: ' + (matched[itemp] / keywords[0] * 100) + ' %  </i></td></tr>');
            matched[itemp] = 0;
        }
        found[0] = 0;
        document.write('</table>');
    }
    document.write('<hr>');
    document.write('<form><center>@js:ANOTHER_SEARCH_BUTTON@</center></form>');
}
