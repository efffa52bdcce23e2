#include "names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <memory>

#include "backend_service.h"
#include "store_path.h"

namespace halvane::server {

namespace {

// Characters that change how a name looks or reads without showing themselves.
bool Hidden(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) ||
         u_charType(c) == U_FORMAT_CHAR || u_charType(c) == U_CONTROL_CHAR;
}

struct SpoofCloser {
  void operator()(USpoofChecker* sc) const { uspoof_close(sc); }
};

// One script a name (or the usual Han + Kana mixes), no invisible mark stacks, one kind of digits.
bool LooksLikeAnother(const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<USpoofChecker, SpoofCloser> sc(uspoof_open(&status));
  if (U_FAILURE(status)) return true;
  uspoof_setChecks(sc.get(), USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS, &status);
  uspoof_setRestrictionLevel(sc.get(), USPOOF_HIGHLY_RESTRICTIVE);
  int32_t result = uspoof_checkUTF8(sc.get(), utf8.data(), static_cast<int32_t>(utf8.size()), nullptr, &status);
  return U_FAILURE(status) || result != 0;
}

}  // namespace

DisplayName NormalizeDisplayName(const std::string& raw) {
  DisplayName out;
  if (!IsValidUtf8(raw)) {
    out.problem = "DisplayName must be UTF-8";
    return out;
  }
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(raw);
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    if (Hidden(text.char32At(i))) {
      out.problem = "DisplayName may not hold invisible or direction control characters";
      return out;
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  if (U_FAILURE(status)) {
    out.problem = "DisplayName cannot be checked now";
    return out;
  }
  icu::UnicodeString normal = nfkc->normalize(text, status);
  icu::UnicodeString folded = fold->normalize(normal, status);
  if (U_FAILURE(status)) {
    out.problem = "DisplayName cannot be checked now";
    return out;
  }
  normal.toUTF8String(out.name);
  folded.toUTF8String(out.key);
  // Compatibility forms can turn into characters a name may not hold ("․" into "."), so the
  // house rules look at the normalised name.
  out.problem = DisplayNameProblem(out.name);
  if (out.problem.empty() && LooksLikeAnother(out.name)) out.problem = "DisplayName may not mix scripts";
  return out;
}

}  // namespace halvane::server
