"""The Python library: a flowsheet as a list of streams, its result as data.

Run with the built module on PYTHONPATH: python3 examples/sequence_plant.py
"""
import pickle

import floseq

PLANT: list[tuple[str, str | None, str | None, int]] = [
    ("FEED", None, "PUMP", 1),
    ("S1", "PUMP", "MIXER", 1),
    ("S2", "MIXER", "REACTOR", 10),
    ("S3", "REACTOR", "FLASH", 10),
    ("GASREC", "FLASH", "MIXER", 2),
    ("S4", "FLASH", "COLUMN", 10),
    ("S5", "COLUMN", "CONDENSER", 10),
    ("REFLUX", "CONDENSER", "COLUMN", 1),
    ("BOTTOMS", "COLUMN", "MIXER", 3),
    ("S6", "CONDENSER", "COOLER", 1),
    ("PRODUCT", "COOLER", None, 1),
]


def main() -> None:
    result = floseq.sequence(PLANT)
    for group in result.groups:
        print(f"group {group.number}: {' '.join(group.blocks)}")
        print(f"  tears: {' '.join(group.tears) or 'none'}")
    # The same tears, checked: valid, with their working weight.
    check = floseq.check_tears(PLANT, result.tears)
    print(f"valid: {check.valid}, tear weight {check.tear_weight}")
    # Results are values: they compare, pickle and turn into the JSON document.
    assert pickle.loads(pickle.dumps(result)) == result
    document: dict[str, object] = result.to_dict()
    print(f"{document['format']} document version {document['version']}, {len(result.streams)} streams")


if __name__ == "__main__":
    main()
