"""Canonical forms of the files a build writes, for comparing two builds where only layout may differ: JavaScript
and PHP as their tokens without comments and white space, HTML with its white space collapsed and its inline scripts
as JavaScript tokens, VBScript and CSS without comments and blank lines. Each form is a list of lines, laid out so
that a unified diff of two forms reads well: a line ends after each ";", "{" and "}" of a program, and each HTML tag
stands on a line of its own.

What a form leaves out on purpose: line ends inside programs (where JavaScript inserts semicolons a changed line
end could matter; the exact comparison sees it) and white space inside HTML text and tags.
"""

import json
import os
import re
import subprocess

# ---- JavaScript ------------------------------------------------------------------------------------------------

_PUNCTUATORS = sorted("""
>>>= ... === !== **= <<= >>= >>> ?.  ??= &&= ||= => == != <= >= && || ?? ++ -- += -= *= /= %= &= |= ^= << >> **
{ } ( ) [ ] ; , < > + - * / % & | ^ ! ~ ? : = . @ #
""".split(), key=len, reverse=True)
_IDENT = re.compile(r'[A-Za-z_$\u0080-\uffff][\w$\u0080-\uffff]*')
_NUMBER = re.compile(r'(?:0[xX][0-9a-fA-F_]+|0[oO][0-7_]+|0[bB][01_]+|(?:\d[\d_]*\.?[\d_]*|\.\d[\d_]*)(?:[eE][+-]?\d+)?)n?')
# After these a "/" starts a regular expression, after anything else it divides.
_REGEX_AFTER_WORDS = {'return', 'typeof', 'instanceof', 'in', 'of', 'new', 'delete', 'void', 'throw', 'case', 'do',
                      'else', 'yield', 'await'}


def _quoted_end(text, i):
    """The end of the string literal that opens at text[i] (a quote), escapes followed."""
    quote = text[i]
    j = i + 1
    while j < len(text):
        c = text[j]
        if c == '\\':
            j += 2
            continue
        if c == quote or (quote != '`' and c in '\r\n'):
            return j + 1
        if quote == '`' and text.startswith('${', j):
            j = _template_expression_end(text, j + 2)
            continue
        j += 1
    return len(text)


def _template_expression_end(text, j):
    depth = 1
    while j < len(text) and depth:
        c = text[j]
        if c in '\'"`':
            j = _quoted_end(text, j)
            continue
        depth += c == '{'
        depth -= c == '}'
        j += 1
    return j


def _regex_end(text, i):
    j = i + 1
    in_class = False
    while j < len(text):
        c = text[j]
        if c == '\\':
            j += 2
            continue
        if c in '\r\n':
            return None
        if c == '[':
            in_class = True
        elif c == ']':
            in_class = False
        elif c == '/' and not in_class:
            j += 1
            while j < len(text) and (text[j].isalnum() or text[j] == '_'):
                j += 1
            return j
        j += 1
    return None


def js_tokens(text):
    """The tokens of a script, comments (also the HTML-like "<!--" and "-->" lines of old inline scripts) and white
    space dropped."""
    tokens = []
    i = 0
    n = len(text)
    line_start = True
    while i < n:
        c = text[i]
        if c in ' \t\f\v\u00a0\ufeff':
            i += 1
            continue
        if c in '\r\n\u2028\u2029':
            i += 1
            line_start = True
            continue
        if text.startswith('//', i) or text.startswith('<!--', i) or (line_start and text.startswith('-->', i)):
            while i < n and text[i] not in '\r\n':
                i += 1
            continue
        if text.startswith('/*', i):
            end = text.find('*/', i + 2)
            i = n if end < 0 else end + 2
            continue
        line_start = False
        if c in '\'"`':
            j = _quoted_end(text, i)
        elif c.isdigit() or (c == '.' and i + 1 < n and text[i + 1].isdigit()):
            j = _NUMBER.match(text, i).end() or i + 1
        elif (m := _IDENT.match(text, i)):
            j = m.end()
        elif c == '/' and (not tokens or tokens[-1] in _REGEX_AFTER_WORDS
                           or (not _IDENT.fullmatch(tokens[-1]) and not _NUMBER.fullmatch(tokens[-1])
                               and tokens[-1][0] not in '\'"`' and tokens[-1] not in (')', ']', '}'))) \
                and (end := _regex_end(text, i)):
            j = end
        else:
            j = i + next((len(p) for p in _PUNCTUATORS if text.startswith(p, i)), 1)
        tokens.append(text[i:j])
        i = j
    return tokens


def program_lines(tokens):
    """Tokens laid out as lines: a line ends after ";", "{" and "}"."""
    lines = []
    line = []
    for t in tokens:
        line.append(t)
        if t in (';', '{', '}'):
            lines.append(' '.join(line))
            line = []
    if line:
        lines.append(' '.join(line))
    return lines


_JS_ESCAPES = {'n': '\n', 'r': '\r', 't': '\t', 'b': '\b', 'f': '\f', 'v': '\v'}
_LINE_ENDS = ('\r\n', '\r', '\n', '\u2028', '\u2029')


def _shown(value):
    """A string's value as one canonical literal."""
    return json.dumps(value, ensure_ascii=False).replace('\u2028', '\\u2028').replace('\u2029', '\\u2029')


def _unescaped(body, escape):
    """body with each backslash sequence replaced: escape(body, i) gives the text of the one at i and where it ends."""
    out = []
    i = 0
    while i < len(body):
        if body[i] != '\\' or i + 1 == len(body):
            out.append(body[i])
            i += 1
            continue
        text, i = escape(body, i)
        out.append(text)
    return ''.join(out)


def _js_escape(body, i):
    e = body[i + 1]
    i += 2
    if e in _JS_ESCAPES:
        return _JS_ESCAPES[e], i
    if e == 'x' and re.match(r'[0-9a-fA-F]{2}', body[i:i + 2]):
        return chr(int(body[i:i + 2], 16)), i + 2
    if e == 'u' and (m := re.match(r'\{([0-9a-fA-F]+)\}|([0-9a-fA-F]{4})', body[i:])):
        return chr(int(m.group(1) or m.group(2), 16)), i + m.end()
    if e in '01234567':
        m = re.match(r'[0-7]{1,2}' if e > '3' else r'[0-7]{1,3}', body[i - 1:])
        return chr(int(m.group(0), 8)), i - 1 + m.end()
    if any(body.startswith(end, i - 1) for end in _LINE_ENDS):  # a line continued
        return '', i + (1 if body.startswith('\r\n', i - 1) else 0)
    return e, i


def js_string_value(token):
    """The value of a quoted JavaScript string literal (not a template)."""
    body = token[1:-1] if len(token) >= 2 and token[-1] == token[0] else token[1:]
    return _unescaped(body, _js_escape)


def javascript(text, values=True):
    """A script as lines of tokens; with values, each quoted string as its value in one spelling."""
    tokens = js_tokens(text)
    if values:
        tokens = [_shown(js_string_value(t)) if t[0] in '\'"' else t for t in tokens]
    return program_lines(tokens)


# ---- HTML ------------------------------------------------------------------------------------------------------

_SCRIPT = re.compile(r'(<script\b[^>]*>)(.*?)(</script\s*>)', re.IGNORECASE | re.DOTALL)
_TAG = re.compile(r'(<!--.*?-->|<[^>]*>)', re.DOTALL)
_SPACE = re.compile(r'\s+')
_JS_TYPE = re.compile(r'\btype\s*=\s*["\']?(?!text/javascript|application/javascript|module)[^"\'\s>]', re.IGNORECASE)


def _html_outside_scripts(text):
    lines = []
    for piece in _TAG.split(text):
        piece = _SPACE.sub(' ', piece).strip()
        if piece:
            lines.append(piece)
    return lines


def html(text, values=True):
    """HTML with each tag and each run of text on a line of its own, white space collapsed, and the inline scripts
    as JavaScript lines (indented by two blanks)."""
    lines = []
    at = 0
    for m in _SCRIPT.finditer(text):
        lines += _html_outside_scripts(text[at:m.start()])
        lines.append(_SPACE.sub(' ', m.group(1)))
        if _JS_TYPE.search(m.group(1)):
            lines += ['  ' + line for line in _html_outside_scripts(m.group(2))]
        else:
            lines += ['  ' + line for line in javascript(m.group(2), values)]
        lines.append('</script>')
        at = m.end()
    lines += _html_outside_scripts(text[at:])
    return lines


def inline_scripts(text):
    """The bodies of the JavaScript <script> elements of a page (those without src and of a script type)."""
    return [m.group(2) for m in _SCRIPT.finditer(text)
            if not _JS_TYPE.search(m.group(1)) and not re.search(r'\bsrc\s*=', m.group(1), re.IGNORECASE)]


# ---- PHP -------------------------------------------------------------------------------------------------------

# Reads a JSON list of file names on stdin and prints, for each, a JSON line: the file's tokens as
# [name, text] pairs, or null when the tokenizer refused it.
_PHP_TOKENS = r'''
$files = json_decode(stream_get_contents(STDIN), true);
foreach ($files as $file) {
    try {
        $tokens = array();
        foreach (PhpToken::tokenize(file_get_contents($file)) as $t) {
            $tokens[] = array($t->getTokenName(), $t->text);
        }
        echo json_encode($tokens, JSON_INVALID_UTF8_SUBSTITUTE), "\n";
    } catch (Throwable $e) {
        echo "null\n";
    }
}
'''
_PHP_DROPPED = {'T_WHITESPACE', 'T_COMMENT', 'T_DOC_COMMENT'}
_PHP_ESCAPES = {'n': '\n', 'r': '\r', 't': '\t', 'v': '\v', 'e': '\x1b', 'f': '\f', '\\': '\\', '$': '$', '"': '"'}


def _php_escape(body, i):
    e = body[i + 1]
    if e in _PHP_ESCAPES:
        return _PHP_ESCAPES[e], i + 2
    m = re.match(r'[0-7]{1,3}|x[0-9a-fA-F]{1,2}|u\{([0-9a-fA-F]+)\}', body[i + 1:])
    if not m:
        return '\\', i + 1  # not an escape: the backslash stays
    t = m.group(0)
    value = chr(int(m.group(1), 16)) if m.group(1) else chr(int(t[1:], 16)) if t[0] == 'x' else chr(int(t, 8) & 0xff)
    return value, i + 1 + m.end()


def php_string_value(token):
    """The value of a PHP string literal without variables ('...' or "...")."""
    body = token[1:-1]
    if token[0] == "'":
        return re.sub(r"\\([\\'])", r'\1', body)
    return _unescaped(body, _php_escape)


def php_token_lists(paths, php='php'):
    """The PHP tokens of each file, through one PHP process: {path: [(name, text)] or None}."""
    if not paths:
        return {}
    run = subprocess.run([php, '-d', 'display_errors=stderr', '-r', _PHP_TOKENS], input=json.dumps(paths).encode(),
                         capture_output=True, check=True)
    lines = run.stdout.decode('utf-8').splitlines()
    return {p: json.loads(line) for p, line in zip(paths, lines)}


def _php_block(index):
    return f'__php_block_{index}__'


def php_from_tokens(tokens, values=True):
    """A PHP file as lines: its code as tokens without comments and white space (with values, each string without
    variables as its value in one spelling), its inline HTML as HTML. The HTML is read whole, with each PHP block
    standing in it as a word, so that a script which PHP blocks write into is read as a script; a block that
    stands alone on a line is shown there as its lines, a block within a line as one line of its tokens."""
    doc = []
    blocks = []
    code = None
    for name, text in tokens:
        if name == 'T_INLINE_HTML':
            doc.append(text)
            continue
        if name in ('T_OPEN_TAG', 'T_OPEN_TAG_WITH_ECHO'):
            code = [text.strip()]
            continue
        if name in _PHP_DROPPED or code is None:
            continue
        if values and name == 'T_CONSTANT_ENCAPSED_STRING':
            text = _shown(php_string_value(text))
        code.append(text.strip() if name == 'T_CLOSE_TAG' else text)
        if name == 'T_CLOSE_TAG':
            doc.append(_php_block(len(blocks)))
            blocks.append(code)
            code = None
    if code is not None:
        doc.append(_php_block(len(blocks)))
        blocks.append(code)
    lines = []
    for line in html(''.join(doc), values):
        alone = re.fullmatch(r'(\s*)__php_block_(\d+)__', line)
        if alone:
            lines += [alone.group(1) + code_line for code_line in program_lines(blocks[int(alone.group(2))])]
        else:
            lines.append(re.sub(r'__php_block_(\d+)__', lambda m: ' '.join(blocks[int(m.group(1))]), line))
    return lines


# ---- VBScript and CSS ------------------------------------------------------------------------------------------

def vbscript(text):
    """Lines trimmed, without blank lines and whole-line comments."""
    lines = []
    for line in re.split(r'\r\n|\r|\n', text):
        line = line.strip()
        if line and not line.startswith("'") and not re.match(r'rem\b', line, re.IGNORECASE):
            lines.append(line)
    return lines


def css(text):
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.DOTALL)
    lines = []
    for piece in re.split(r'(?<=[;{}])', text):
        piece = _SPACE.sub(' ', piece).strip()
        if piece:
            lines.append(piece)
    return lines


# ---- Files -----------------------------------------------------------------------------------------------------

TEXT_FORMS = {'.js': javascript, '.html': html, '.htm': html}
PLAIN_FORMS = {'.asp': vbscript, '.css': css}


def kind(path):
    """'php', 'text' (a form of TEXT_FORMS) or 'bytes'."""
    ext = os.path.splitext(path)[1].lower()
    if ext == '.php':
        return 'php'
    return 'text' if ext in TEXT_FORMS or ext in PLAIN_FORMS else 'bytes'


def decode(data):
    try:
        return data.decode('utf-8')
    except UnicodeDecodeError:
        return data.decode('latin-1')


def form(path, data, php_tokens=None, values=True):
    """The canonical lines of a file's content; php_tokens are the file's PHP tokens (php_token_lists). With
    values, string literals of PHP and JavaScript count by their value, not by how they are spelled."""
    k = kind(path)
    ext = os.path.splitext(path)[1].lower()
    if k == 'php':
        if php_tokens is None:  # not PHP the tokenizer could read: compare it as text
            return raw_lines(data)
        return php_from_tokens(php_tokens, values)
    if ext in TEXT_FORMS:
        return TEXT_FORMS[ext](decode(data), values)
    if ext in PLAIN_FORMS:
        return PLAIN_FORMS[ext](decode(data))
    return raw_lines(data)


def raw_lines(data):
    """A file's text as lines for a diff, each line's end shown when it is a carriage return ("\\r")."""
    text = decode(data)
    return [line.replace('\r', '\\r').rstrip('\n') for line in re.split(r'(?<=\n)|(?<=\r)(?!\n)', text) if line]
