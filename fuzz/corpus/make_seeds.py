#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs into fuzz/corpus/<target>/.

Each seed is one case of its target, in the byte layout fuzz/FuzzInput.h
reads: a field of text is a length byte and that many bytes, a choice among
n is two bytes (little-endian) taken modulo n, a raw number is its bytes as
they lie in memory. Run it again after a change to how a target reads its
bytes; the files are checked in, the fuzzers only read them.
"""
import pathlib
import shutil
import struct

root = pathlib.Path(__file__).resolve().parent


def text(s):
    b = s.encode() if isinstance(s, str) else s
    assert len(b) < 256
    return bytes([len(b)]) + b


def choice(n):
    return struct.pack("<H", n)


def write(target, seeds):
    folder = root / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


# connection_strings: a first byte of 0 (MySQL fields), 1 (Firebird fields) or
# 2 (any text read as a connection string).
def mysql(server, user, password, database, port):
    return b"\x00" + b"".join(text(f) for f in (server, user, password, database, port))


def firebird(database, user, password):
    return b"\x01" + b"".join(text(f) for f in (database, user, password))


write("connection_strings", {
    "mysql_plain": mysql("localhost", "root", "secret", "shop", "3306"),
    "mysql_empty_fields": mysql("", "", "", "", ""),
    "mysql_keywords_in_values": mysql("db;USER=x", "u;PASSWORD=", "p;DATABASE=;PORT=1;", "d;",
                                      "x"),
    "firebird_plain": firebird("/var/lib/firebird/data/shop.fdb", "SYSDBA", "masterkey"),
    "firebird_keywords_in_values": firebird(
        "C:\\Data\\a.fdb ;CHARSET=NONE;UID=", ";Role=;Persist Security Info=true;User ID=",
        "pw;Extended Properties='"),
    "firebird_utf8": firebird("/tmp/Zoë Łódź.fdb", "ÄNNE", "pä'ss\"w"),
    "text_mysql": b"\x02DRIVER={MySQL ODBC 5.1 Driver};SERVER=h;USER=u;PASSWORD=p;DATABASE=d;"
                  b"PORT=3306;",
    "text_firebird_other_charset_and_role": (
        b"\x02Provider=MSDASQL.1;Password=p;Persist Security Info=true;User ID=u;Extended "
        b"Properties='Driver=Firebird/InterBase(r) driver;Dbname=/d.fdb ;CHARSET=UTF8;UID=v;"
        b"Role=reader'"),
    "text_unfinished": b"\x02Provider=MSDASQL.1;Password=;Persist Security Info=true;User ID=",
})

# quoting: the bytes are the name or text.
write("quoting", {
    "plain": b"Customers",
    "quotes_of_every_kind": b"a\"b`c'd\"\"``''",
    "blanks_and_utf8": " Straße Ö 😀 ".encode(),
    "control_and_high_bytes": b"\x00\x01\n\r\\\x7f\x80\xfe\xff",
    "empty": b"",
})


# value_rendering: a first byte whose lowest bit picks the direction (1: into
# Firebird from MySQL's values, 0: into MySQL from Firebird's); the column's
# form (Integer, Exact, Float, Double, Text, Binary, Date, Time, Timestamp),
# precision and scale as choices; then the value's kind and its fields.
FORMS = {f: i for i, f in enumerate(
    ["Integer", "Exact", "Float", "Double", "Text", "Binary", "Date", "Time", "Timestamp"])}
KINDS = {k: i for i, k in enumerate(
    ["Null", "bool", "int64", "uint64", "float", "double", "Decimal", "Text", "Bytes", "Date",
     "Time", "DateTime"])}


def column(to_firebird, form, precision=10, scale=2):
    return (bytes([1 if to_firebird else 0]) + choice(FORMS[form]) + choice(precision - 1) +
            choice(scale))


def date(y, m, d, to_firebird):
    low = 0 if to_firebird else 1  # MySQL's dates have zero months and days
    return choice(y - low) + choice(m - low) + choice(d - low)


def time(h, mi, s, us, negative=None):
    sign = b"" if negative is None else bytes([1 if negative else 0])
    return sign + choice(h) + choice(mi) + choice(s) + struct.pack("<I", us)


def decimal(digits, scale, negative):
    whole, _, fraction = digits.partition(".")
    return (choice(scale) + choice(len(whole)) + bytes([1 if negative else 0]) +
            bytes(ord(c) - 48 for c in whole + fraction))


write("value_rendering", {
    "null_into_firebird_integer": column(True, "Integer") + choice(KINDS["Null"]),
    "bool_into_firebird_integer": column(True, "Integer") + choice(KINDS["bool"]) + b"\x01",
    "int64_min_into_mysql_text": column(False, "Text") + choice(KINDS["int64"]) +
                                 struct.pack("<q", -2**63),
    "uint64_max_into_firebird_bigint": column(True, "Integer") + choice(KINDS["uint64"]) +
                                       struct.pack("<Q", 2**64 - 1),
    "float_into_firebird_float": column(True, "Float") + choice(KINDS["float"]) +
                                 struct.pack("<f", 16777217.0),
    "double_into_mysql_double": column(False, "Double") + choice(KINDS["double"]) +
                                struct.pack("<d", 0.1 + 0.2),
    "decimal_into_firebird_numeric": column(True, "Exact", 18, 4) + choice(KINDS["Decimal"]) +
                                     decimal("12345678901234.5678", 4, True),
    "wide_decimal_into_mysql_decimal": column(False, "Exact", 18, 18) +
                                       choice(KINDS["Decimal"]) +
                                       decimal(".000000000000000001", 18, False),
    "text_into_mysql_text": column(False, "Text") + choice(KINDS["Text"]) +
                            text("it's a \"test\" \\ 😀\x00"),
    "bytes_into_firebird_binary": column(True, "Binary") + choice(KINDS["Bytes"]) +
                                  text(b"\x00\xff'\\\x80"),
    "date_into_firebird_date": column(True, "Date") + choice(KINDS["Date"]) +
                               date(2021, 8, 31, True),
    "zero_date_into_firebird_timestamp": column(True, "Timestamp") + choice(KINDS["Date"]) +
                                         date(0, 0, 0, True),
    "negative_time_into_firebird_time": column(True, "Time") + choice(KINDS["Time"]) +
                                        time(838, 59, 59, 999999, negative=True),
    "time_into_mysql_time": column(False, "Time") + choice(KINDS["Time"]) +
                            time(23, 59, 59, 999900),
    "datetime_into_firebird_timestamp": column(True, "Timestamp") + choice(KINDS["DateTime"]) +
                                        date(1999, 12, 31, True) + time(23, 59, 59, 123456),
    "datetime_into_mysql_text": column(False, "Text") + choice(KINDS["DateTime"]) +
                                date(2000, 2, 29, False) + time(0, 0, 0, 500),
})


# settings: the key (FireBirdDatabase, FireBirdPassword, FireBirdUser, MyServer,
# MyUser, MyPassword, MyDatabase, MyPort) as a choice, the value's bytes, a
# byte whose lowest bit says they are UTF-8 (0) or UTF-16 code units (1), then
# the store file's bytes.
KEYS = {k: i for i, k in enumerate(
    ["FireBirdDatabase", "FireBirdPassword", "FireBirdUser", "MyServer", "MyUser", "MyPassword",
     "MyDatabase", "MyPort"])}


def setting(key, value, file=b"", utf16=False):
    raw = value.encode("utf-16-le") if utf16 else value.encode()
    return choice(KEYS[key]) + text(raw) + bytes([1 if utf16 else 0]) + file


STORE = (b"[Quillfen]\nFireBirdDatabase=/var/lib/firebird/data/shop.fdb\nFireBirdUser=SYSDBA\n"
         b"MyServer=localhost\nMyPort=3306\nMyPassword=\"p;w'd\\\"}=\"\n")
write("settings", {
    "into_no_file": setting("MyServer", "localhost"),
    "over_a_store": setting("MyPassword", "new secret", STORE),
    "special_characters": setting("FireBirdDatabase", "C:\\Data\\x;y=\"z\" #not [a] @Variant(0)",
                                  STORE),
    "utf16_with_nul_and_noncharacter": setting("MyUser", "Zoë\x00\uffff😀", STORE, utf16=True),
    "byte_order_mark_first": setting("MyPassword", "\ufeffab", STORE, utf16=True),
    "over_other_sections_and_escapes": setting(
        "MyDatabase", " padded ",
        b"[General]\na=1\n[Quillfen]\nMyUser=\\x20e\\t\nMyDatabase=@ByteArray(x)\n"
        b"; a comment\n[Other]\nMyUser=z\n"),
    "over_a_malformed_file": setting("MyServer", "db", b"[Quillfen]\nMyUser=u\nno equals sign\n"),
    "over_a_file_with_nul": setting("MyPort", "3307", b"\x00\n[Quillfen]\nMyPort=3306\n"),
})
