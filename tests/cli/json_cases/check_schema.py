"""Checks JSON documents against docs/json-format.schema.json.

    python3 check_schema.py SCHEMA DOC...

Each DOC is a file holding one document of floseq-json; a file that does not
begin with "{" (a usage text) is passed over. Needs jsonschema (Debian's
python3-jsonschema, looked for also in /usr/lib/python3/dist-packages).
"""
import json
import sys

sys.path.append("/usr/lib/python3/dist-packages")
import jsonschema  # noqa: E402


def main(argv):
    with open(argv[1]) as f:
        schema = json.load(f)
    validator = jsonschema.Draft202012Validator(schema)
    validator.check_schema(schema)
    failures = 0
    for name in argv[2:]:
        with open(name) as f:
            text = f.read()
        if not text.startswith("{"):
            continue
        for error in validator.iter_errors(json.loads(text)):
            failures += 1
            print(f"{name}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
