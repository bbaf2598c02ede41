#ifndef QUORIN_ADDON_STRING_H
#define QUORIN_ADDON_STRING_H

/* The string interface between the programs and add-on libraries (docs/addon-abi.md).
 *
 * An add-on string is UTF-16 text in code units, preceded by its length in a 32-bit count and
 * followed by a zero unit; the pointer handed around points at the first unit. Only this library
 * allocates and frees such strings, so a program and its add-ons, which all link it, share one
 * allocator whatever runtime each was built with. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t AddOnChar;

/* A new string holding a copy of the length units at text (text may be null when length is 0);
 * null when memory runs out or the length exceeds 0x3FFFFFFF units. */
AddOnChar* AddOnAllocString(const AddOnChar* text, uint32_t length);
/* Frees a string of AddOnAllocString; null does nothing. */
void AddOnFreeString(AddOnChar* text);
/* The length of a string of AddOnAllocString in units; 0 for null. */
uint32_t AddOnStringLength(const AddOnChar* text);

/* An export that a page calls through "qn-Func://": the argument stays the caller's; the result
 * is a new string whose ownership passes to the caller, or null for an empty text. */
typedef AddOnChar* (*AddOnExportFunc)(const AddOnChar* argument);

#ifdef __cplusplus
}
#endif

#endif
