"""Reads mails kept by the capture script and prints them as JSON: for each mail its recipients, sender, subject,
content type, and its parts (content type, file name, text with transfer encoding undone)."""
import email
import email.policy
import json
import sys

mails = []
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    parts = []
    for part in message.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b''
        parts.append({'type': part.get_content_type(), 'filename': part.get_filename() or '',
                      'text': payload.decode('utf-8', 'replace')})
    mails.append({'to': [str(a) for a in message.get_all('To', [])], 'from': str(message.get('From', '')),
                  'subject': str(message.get('Subject', '')), 'type': message.get_content_type(),
                  'bcc': str(message.get('Bcc', '')), 'cc': str(message.get('Cc', '')),
                  'defects': len(message.defects), 'parts': parts})
print(json.dumps(mails))
