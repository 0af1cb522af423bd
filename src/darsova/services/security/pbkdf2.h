#pragma once
// PBKDF2 with HMAC-SHA-256 (RFC 8018), the key derivation of stored passwords. Its result is the one
// of any other implementation; what differs is that the two padded HMAC keys are hashed once, not
// once per round, which makes the sign-in's check about twice as fast.
#include <QByteArray>
#include <optional>

namespace darsova::services::security {

// The derived key of `key_bytes` bytes; none when `iterations` or `key_bytes` is below 1.
std::optional<QByteArray> pbkdf2_sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                                        int key_bytes);

}  // namespace darsova::services::security
