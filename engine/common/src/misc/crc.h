// Table-driven checksums: the reflected CRC-32 (polynomial 0xEDB88320, start value 0, no final
// inversion) that guards network envelopes and packet containers, and the CRC-16 of polynomial
// 0x1021 processed most significant bit first.
#pragma once
#include <cstdint>

// Folds one byte into a CRC-32 value.
uint32_t CRC32_Update(uint32_t crc, uint8_t byte);
// CRC-32 of `length` bytes at `data`, starting from 0 without final inversion; 0 for no bytes.
uint32_t CRC32_Block(const void* data, uint32_t length);
// 1 when the CRC-32 of the block equals `expected`, else 0.
int32_t CRC32_Check(const void* data, uint32_t length, uint32_t expected);

// Folds one byte into a CRC-16 value (direct form). The value is kept in 32 bits and never
// masked; the checksum is its low 16 bits.
uint32_t CRC16_Update(uint32_t crc, uint8_t byte);
// Folds one byte into a CRC-16 value (augmented form: the message must be followed by two zero
// bytes). Kept in 32 bits like CRC16_Update.
uint32_t CRC16_UpdateAugmented(uint32_t crc, uint8_t byte);
