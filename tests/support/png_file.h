/*
 * PNG files of 8-bit RGB images: the goldens, and the actual images a
 * failing comparison leaves for a look.
 *
 * The reader takes 8-bit RGB with no interlacing and any of the five row
 * filters, which covers what the writer writes; anything else is refused.
 */
#ifndef CALC_TESTS_SUPPORT_PNG_FILE_H
#define CALC_TESTS_SUPPORT_PNG_FILE_H

#include "rgb_image.h"

#include <string>

// False, with the reason in *error, when the file cannot be read or decoded.
bool ReadPng(const std::string &path, RgbImage *image, std::string *error);
bool WritePng(const std::string &path, const RgbImage &image);

// What a failed comparison reports: where the images first differ, and the
// actual and the expected image written into the folder as
// actual-<name> and expected-<name> for a look.
std::string MismatchReport(const std::string &folder, const std::string &name, const RgbImage &actual,
                           const RgbImage &expected);

#endif
