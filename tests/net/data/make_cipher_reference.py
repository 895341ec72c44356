#!/usr/bin/env python3
"""Writes CipherReference.h: expected values for the hash and cipher stream
tests, computed by code nobody here wrote.

  * RIPEMD-160 digests from Python's hashlib.new("ripemd160") over the test
    input bytes (HashTestSupport.h's GeneratedBytes: the top byte of each step
    of x = x * 1103515245 + 12345).
  * Blowfish blocks from python3-cryptography, keyed with the 56-byte key.
    The cipher streams store each 32-bit half of a block little-endian while
    the published cipher reads it big-endian, so every block goes through
    `swap_halves` on its way in and out.
  * Blowfish stream layouts built here from those blocks: full blocks chained
    (C_i = E(P_i xor C_i-1), C_0 the start value), the short tail XORed with
    E(the last cipher block).
  * A big-integer cipher key (1024-bit modulus of two 512-bit primes with
    their top two bits set, e = 65537, d = e^-1 mod (p-1)(q-1)) and one block
    enciphered with Python's pow. The primes come from a seeded generator, so
    the output is the same on every run.

Needs python3-cryptography (not the tests: they read the header).
Run: python3 tests/net/data/make_cipher_reference.py [--check]
"""

import hashlib
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_file import write_or_check  # noqa: E402

try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes


def generated_bytes(length, seed):
    out = bytearray(length)
    x = seed
    for i in range(length):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = x >> 24
    return bytes(out)


def c_bytes(data):
    return "{" + ", ".join("0x%02x" % b for b in data) + "}" if data else "{}"


def c_words(words):
    rows = []
    for i in range(0, len(words), 6):
        rows.append("    " + " ".join("0x%08Xu," % w for w in words[i:i + 6]))
    return "{\n" + "\n".join(rows) + "\n}"


def c_string(data):
    return '"' + "".join("\\x%02x" % b for b in data) + '"'


# ---- RIPEMD-160 ----

RIPEMD_CASES = [(0, 1), (1, 2), (55, 3), (56, 4), (63, 5), (64, 6), (65, 7), (119, 8), (120, 9), (128, 10),
                (1000, 11), (4099, 12), (65536, 13), (100003, 14)]


def ripemd_rows():
    rows = []
    for length, seed in RIPEMD_CASES:
        digest = hashlib.new("ripemd160", generated_bytes(length, seed)).hexdigest()
        rows.append('    {%d, %du, "%s"},' % (length, seed, digest))
    return rows


# ---- Blowfish ----

def swap_halves(block):
    return block[3::-1] + block[7:3:-1]


def blowfish_ecb(key, block):
    """E_K of one block as the stream stores it."""
    enc = Cipher(Blowfish(key), modes.ECB()).encryptor()
    return swap_halves(enc.update(swap_halves(block)) + enc.finalize())


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def stream_layout(key, message, start=bytes(8)):
    out = bytearray()
    chain = start
    full = len(message) // 8 * 8
    for at in range(0, full, 8):
        chain = blowfish_ecb(key, xor(message[at:at + 8], chain))
        out += chain
    tail = message[full:]
    if tail:
        out += xor(tail, blowfish_ecb(key, chain)[:len(tail)])
    return bytes(out)


# Eric Young's published vectors (8-byte key, plain, cipher; big-endian halves).
PUBLISHED = [
    ("0000000000000000", "0000000000000000", "4EF997456198DD78"),
    ("FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"),
    ("3000000000000000", "1000000000000001", "7D856F9A613063F2"),
    ("1111111111111111", "1111111111111111", "2466DD878B963C9D"),
    ("0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"),
    ("FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"),
    ("7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"),
    ("0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"),
]


def published_rows():
    rows = []
    for key, plain, cipher in PUBLISHED:
        # The published cipher agrees with the library nobody here wrote.
        enc = Cipher(Blowfish(bytes.fromhex(key)), modes.ECB()).encryptor()
        assert enc.update(bytes.fromhex(plain)).hex().upper() == cipher, key
        rows.append('    {"%s", "%s", "%s"},' % (key, plain, cipher))
    return rows


def random_key_rows(rng):
    rows = []
    for _ in range(6):
        key = bytes(rng.getrandbits(8) for _ in range(56))
        plain = bytes(rng.getrandbits(8) for _ in range(8))
        rows.append("    {%s,\n     %s, %s}," % (c_bytes(key), c_bytes(plain), c_bytes(blowfish_ecb(key, plain))))
    return rows


STREAM_LENGTHS = [0, 5, 8, 13, 300]


def stream_rows(key):
    rows = []
    for length in STREAM_LENGTHS:
        message = generated_bytes(length, 100 + length)
        rows.append("    {%d, %du, %s}," % (length, 100 + length, c_string(stream_layout(key, message))))
    return rows


# ---- big-integer cipher ----

def is_probable_prime(n, rng):
    if n < 2:
        return False
    for p in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37):
        if n % p == 0:
            return n == p
    d, s = n - 1, 0
    while d % 2 == 0:
        d //= 2
        s += 1
    for _ in range(40):
        a = rng.randrange(2, n - 1)
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = pow(x, 2, n)
            if x == n - 1:
                break
        else:
            return False
    return True


def prime_with_top_bits(bits, rng):
    while True:
        candidate = rng.getrandbits(bits) | (3 << (bits - 2)) | 1
        if is_probable_prime(candidate, rng):
            return candidate


def words_of(value, count):
    return [(value >> (32 * i)) & 0xFFFFFFFF for i in range(count)]


def rsa_rows(rng):
    block_bytes = 128  # key length 1000 bits: 8 * ceil(1000 / 64)
    words = block_bytes // 4
    e = 65537
    while True:
        p = prime_with_top_bits(512, rng)
        q = prime_with_top_bits(512, rng)
        phi = (p - 1) * (q - 1)
        if p != q and phi % e != 0:  # e prime: then it has an inverse
            d = pow(e, -1, phi)
            break
    n = p * q
    assert n.bit_length() == 8 * block_bytes
    assert (e * d) % phi == 1
    # A plain block of B / 2 bytes in the low words, random words above it,
    # the top word 0.
    plain = generated_bytes(block_bytes // 2, 77)
    x = int.from_bytes(plain, "little") | (rng.getrandbits(32 * (words - 1 - words // 2)) << (32 * (words // 2)))
    assert x < n
    c = pow(x, e, n)
    assert pow(c, d, n) == x
    out = []
    out.append("constexpr int32_t RsaKeyBits = 1000;")
    out.append("constexpr int32_t RsaBlockBytes = %d;" % block_bytes)
    out.append("constexpr uint32_t RsaModulus[%d] = %s;" % (words, c_words(words_of(n, words))))
    out.append("constexpr uint32_t RsaPublic[%d] = %s;" % (words, c_words(words_of(e, words))))
    out.append("constexpr uint32_t RsaPrivate[%d] = %s;" % (words, c_words(words_of(d, words))))
    out.append("// (p - 1)(q - 1), for the check (e d) mod phi = 1.")
    out.append("constexpr uint32_t RsaPhi[%d] = %s;" % (words, c_words(words_of(phi, words))))
    out.append("// The plain block, and x^e mod n of it with the random words shown here.")
    out.append("constexpr unsigned char RsaPlain[%d] = %s;" % (block_bytes // 2, c_bytes(plain)))
    out.append("constexpr uint32_t RsaCipher[%d] = %s;" % (words, c_words(words_of(c, words))))
    return out


def render():
    rng = random.Random(20261217)
    stream_key = bytes(rng.getrandbits(8) for _ in range(56))
    out = [
        "// Generated by make_cipher_reference.py: hashlib, python3-cryptography and",
        "// Python's pow. Do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace CipherReference {",
        "",
        "struct DigestCase {",
        "  int64_t Length;",
        "  uint32_t Seed;",
        "  const char* Digest;",
        "};",
        "// RIPEMD-160 of GeneratedBytes(Length, Seed).",
        "constexpr DigestCase Ripemd160[] = {",
    ]
    out += ripemd_rows()
    out += [
        "};",
        "",
        "struct PublishedCase {",
        "  const char* Key;",
        "  const char* Plain;",
        "  const char* Cipher;",
        "};",
        "// The published Blowfish vectors: 8-byte keys, blocks with big-endian halves.",
        "constexpr PublishedCase BlowfishPublished[] = {",
    ]
    out += published_rows()
    out += [
        "};",
        "",
        "struct BlockCase {",
        "  unsigned char Key[56];",
        "  unsigned char Plain[8];",
        "  unsigned char Cipher[8];",
        "};",
        "// Random 56-byte keys; blocks as the stream stores them.",
        "constexpr BlockCase BlowfishRandom[] = {",
    ]
    out += random_key_rows(rng)
    out += [
        "};",
        "",
        "// The key of the stream layouts below.",
        "constexpr unsigned char BlowfishStreamKey[56] = %s;" % c_bytes(stream_key),
        "",
        "struct StreamCase {",
        "  int64_t Length;",
        "  uint32_t Seed;",
        "  const char* Layout;  // Length bytes",
        "};",
        "// GeneratedBytes(Length, Seed) as the inner stream receives it, zero start value.",
        "constexpr StreamCase BlowfishStreams[] = {",
    ]
    out += stream_rows(stream_key)
    out += ["};", ""]
    out += rsa_rows(rng)
    out += ["", "}  // namespace CipherReference", ""]
    return "\n".join(out)


if __name__ == "__main__":
    sys.exit(write_or_check(__file__, "CipherReference.h", render()))
