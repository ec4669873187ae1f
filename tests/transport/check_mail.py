#!/usr/bin/python3
"""Reads one sent message with Python's email package, as another mail
program would, and prints what the transport tests check, one "key: value"
a line. With --html-dir DIR it also writes the HTML part there as page.html,
its pictures beside it, "cid:" references turned into their file names;
with --text FILE the text part goes to FILE."""
import argparse
import email
import email.policy
import os
import sys


def all_defects(message):
    found = list(message.defects)
    for part in message.walk():
        found.extend(part.defects)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("eml")
    parser.add_argument("--html-dir")
    parser.add_argument("--text", help="file to write the text part to")
    args = parser.parse_args()
    with open(args.eml, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    defects = all_defects(message)
    print("defects:", len(defects), " ".join(type(d).__name__ for d in defects))
    print("subject:", message["subject"])
    print("from:", message["from"])
    print("to:", message["to"])
    print("bcc-header:", "yes" if message["bcc"] is not None else "no")
    print("date-ok:", "yes" if message["date"] is not None and message["date"].datetime is not None else "no")
    print("message-id:", message["message-id"])
    plain = message.get_body(preferencelist=("plain",))
    html = message.get_body(preferencelist=("html",))
    text = plain.get_content() if plain is not None else ""
    if args.text:
        with open(args.text, "w", encoding="utf-8") as f:
            f.write(text)
    print("plain-charset:", plain.get_content_charset() if plain is not None else "")
    print("plain-cte:", plain["content-transfer-encoding"] if plain is not None else "")
    images = {}
    for part in message.walk():
        if part.get_content_type() == "image/png" and part["content-id"]:
            images[part["content-id"].strip("<>")] = part.get_content()
    print("pictures:", len(images))
    attachments = [(part.get_filename(), part.get_content_type()) for part in message.iter_attachments()]
    for name, kind in attachments:
        print("attachment:", kind, name)
    if html is not None:
        page = html.get_content()
        referenced = [cid for cid in images if ("cid:" + cid) in page]
        print("html-references:", len(referenced))
        print("html-alt-count:", page.count(' alt="'))
        if args.html_dir:
            os.makedirs(args.html_dir, exist_ok=True)
            for n, (cid, data) in enumerate(images.items()):
                name = "picture%d.png" % n
                with open(os.path.join(args.html_dir, name), "wb") as f:
                    f.write(data)
                page = page.replace("cid:" + cid, name)
            with open(os.path.join(args.html_dir, "page.html"), "w", encoding="utf-8") as f:
                f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
