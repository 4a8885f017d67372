#include "RaVedovid.h"

#include "host_methods.h"

namespace m = host::methods;

void RaVedovid::RateGame() { host::callHost(m::Review_Popup); }
void RaVedovid::AppOpenMethod() { host::callHost(m::AppOpenMethod); }
void RaVedovid::setFirebaseEvent(std::string_view name) { host::callHost(m::firebaseEvent, {std::string(name)}); }
void RaVedovid::showSponsorAds() { host::callHost(m::showSponsorAdsMethod); }
void RaVedovid::showVideoSponsorAds() { host::callHost(m::showVideoSponsorAdsMethod); }

std::string RaVedovid::Show_Level_No(int level) {
  // Two calls with the same level are part of the host contract; the first answer is dropped.
  host::callHost(m::Show_Level_call, {level});
  return host::callHost(m::Show_Level_call, {level}).text.value_or(std::string());
}
