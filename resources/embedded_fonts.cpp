// The embedded faces and licence text; the byte lists are generated from the
// fetched font files by the build (resources/embed_file.cmake).
#include "resources/binary_data.h"

namespace binary_data {

const unsigned char MontserratBlack_ttf[] = {
#include "MontserratBlack_ttf.inc"
};
const int MontserratBlack_ttfSize = (int)sizeof(MontserratBlack_ttf);

const unsigned char MontserratRegular_ttf[] = {
#include "MontserratRegular_ttf.inc"
};
const int MontserratRegular_ttfSize = (int)sizeof(MontserratRegular_ttf);

const unsigned char MontserratBold_ttf[] = {
#include "MontserratBold_ttf.inc"
};
const int MontserratBold_ttfSize = (int)sizeof(MontserratBold_ttf);

const unsigned char TextMeOneRegular_ttf[] = {
#include "TextMeOneRegular_ttf.inc"
};
const int TextMeOneRegular_ttfSize = (int)sizeof(TextMeOneRegular_ttf);

static const char embeddedLicenceText[] = {
#include "ThirdPartyLicence_txt.inc"
};

}  // namespace binary_data

const char* const thirdPartyLicenceText = binary_data::embeddedLicenceText;
