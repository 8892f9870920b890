#pragma once
// Data the plug-in carries in its own binary: the editor's four TrueType
// faces and the text of their licence.

namespace binary_data {
extern const unsigned char MontserratBlack_ttf[];
extern const int MontserratBlack_ttfSize;
extern const unsigned char MontserratRegular_ttf[];
extern const int MontserratRegular_ttfSize;
extern const unsigned char MontserratBold_ttf[];
extern const int MontserratBold_ttfSize;
extern const unsigned char TextMeOneRegular_ttf[];
extern const int TextMeOneRegular_ttfSize;
}  // namespace binary_data

// The fonts' notices followed by the SIL Open Font License text; zero-terminated.
extern const char* const thirdPartyLicenceText;
