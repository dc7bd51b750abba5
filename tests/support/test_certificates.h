// Two self-signed certificates for 127.0.0.1 with their keys, made once for the tests (valid until
// 2126): a back office that serves one and then the other is a server whose certificate changed.
#pragma once

namespace morvane::test {

inline constexpr const char* kFirstCertificate = R"pem(-----BEGIN CERTIFICATE-----
MIIBvjCCAWSgAwIBAgIUK7mbr8bSiUJ5WQ9PZP9Hf1AvwRIwCgYIKoZIzj0EAwIw
KzEVMBMGA1UECgwMTW9ydmFuZSB0ZXN0MRIwEAYDVQQDDAkxMjcuMC4wLjEwIBcN
MjYxMjI1MDUyNDMwWhgPMjEyNjEyMDEwNTI0MzBaMCsxFTATBgNVBAoMDE1vcnZh
bmUgdGVzdDESMBAGA1UEAwwJMTI3LjAuMC4xMFkwEwYHKoZIzj0CAQYIKoZIzj0D
AQcDQgAESheLBui/ZK2hpZIgKv38FdfhM7WesLxqREb75VrgzpH9DnYskG88pNqa
6ZEVH2hNGpJuipYZxkOteAsv6JsNUKNkMGIwHQYDVR0OBBYEFOCH7fCxQC38D5Xf
W+edZTvuD5UfMB8GA1UdIwQYMBaAFOCH7fCxQC38D5XfW+edZTvuD5UfMA8GA1Ud
EwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAKBggqhkjOPQQDAgNIADBFAiEA
/Ys41gHhIh+0wJtJeaYCuGkO5BvPlA7qXnayJl7H1uICIGMqYfceQmjDWg8lJEPv
kkiEZI5iU82tFff7hAu59iXI
-----END CERTIFICATE-----
)pem";
inline constexpr const char* kFirstKey = R"pem(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQguVHgPT/o8psB84OA
qgbG877Fdc40klqnlQUhGNBncEOhRANCAARKF4sG6L9kraGlkiAq/fwV1+EztZ6w
vGpERvvlWuDOkf0OdiyQbzyk2prpkRUfaE0akm6KlhnGQ614Cy/omw1Q
-----END PRIVATE KEY-----
)pem";
inline constexpr const char* kFirstFingerprint = "C3:2D:C7:03:E8:7D:5C:2C:B8:EB:04:56:45:EB:38:04:BC:DE:06:D3:8B:72:28:EE:C9:77:A4:CE:5B:B8:99:12";

inline constexpr const char* kSecondCertificate = R"pem(-----BEGIN CERTIFICATE-----
MIIBvjCCAWSgAwIBAgIUNQ+aG/n3JoyNXyROAvVwEKpHMGQwCgYIKoZIzj0EAwIw
KzEVMBMGA1UECgwMTW9ydmFuZSB0ZXN0MRIwEAYDVQQDDAkxMjcuMC4wLjEwIBcN
MjYxMjI1MDUyNDMwWhgPMjEyNjEyMDEwNTI0MzBaMCsxFTATBgNVBAoMDE1vcnZh
bmUgdGVzdDESMBAGA1UEAwwJMTI3LjAuMC4xMFkwEwYHKoZIzj0CAQYIKoZIzj0D
AQcDQgAEwTd8DSbpgRjMbWYSfX0Morivwrn4zeTDSQNqzhEzu/iBDJ6THfmbS8wL
KG1NBxYg5/co4rSqf0d27TA/mM3EcKNkMGIwHQYDVR0OBBYEFKxfdyce276Bv1/f
r159HJs8FgmvMB8GA1UdIwQYMBaAFKxfdyce276Bv1/fr159HJs8FgmvMA8GA1Ud
EwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAKBggqhkjOPQQDAgNIADBFAiEA
nEH4VQYokHdX++Mhu6toFjWlLjM2YJKkcBSvrovZWX0CIGvRLdNrrDS6CpfEc065
GH73xCFb3vAo2zgh+hS83z8U
-----END CERTIFICATE-----
)pem";
inline constexpr const char* kSecondKey = R"pem(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgVLtO16Pu+UJvLk/4
L+VZjoMjQCXyr+XHbOCczy5lRiyhRANCAATBN3wNJumBGMxtZhJ9fQyiuK/CufjN
5MNJA2rOETO7+IEMnpMd+ZtLzAsobU0HFiDn9yjitKp/R3btMD+YzcRw
-----END PRIVATE KEY-----
)pem";
inline constexpr const char* kSecondFingerprint = "DA:A6:5F:3E:43:E2:18:77:BE:54:DB:6F:65:6F:C9:39:1D:15:CE:21:36:B7:0A:99:44:67:33:73:9A:BD:9C:B6";

}  // namespace morvane::test
