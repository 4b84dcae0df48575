#pragma once
// The key index: every value the game keeps in its two stores, declared once with its store,
// type and what an absent key reads as. Callers read and write through these declarations and
// never repeat a key's text or default (docs/keys.md lists them).
//
//   Keys::Money.Read(engine)            100 on a fresh install
//   Keys::Money.Write(engine, 250)
//   Keys::Upgrade("Income").Read(engine)
//   Keys::RandomSeed.Read(engine, fresh) keys whose absent value the owning feature works out

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"

namespace Keys {

// Which store holds a key.
enum class Store { prefs, save };

// A key whose absent value the owning feature decides when it reads it (the current time, a
// fresh random seed). T is int, float or std::string in the preferences store; bool, int,
// float, bl::DateTime or std::vector<int> in the save file.
template <class T, Store S>
struct KeyWithoutDefault {
    std::string Name;

    // The stored value, or `fallback` when absent (or stored with another type).
    T Read(bl::Engine& engine, const T& fallback) const;
    void Write(bl::Engine& engine, const T& value) const;
    bool Has(bl::Engine& engine) const;
    void Delete(bl::Engine& engine) const;
};

// A key with a fixed value for absent.
template <class T, Store S>
struct Key : KeyWithoutDefault<T, S> {
    T Default;

    Key(std::string name, T absent) : KeyWithoutDefault<T, S>{std::move(name)}, Default(absent) {}
    using KeyWithoutDefault<T, S>::Read;
    // The stored value, or Default when absent.
    T Read(bl::Engine& engine) const { return this->Read(engine, Default); }
};

template <class T>
using PrefsKey = Key<T, Store::prefs>;
template <class T>
using SaveKey = Key<T, Store::save>;

// Coins and progress.
inline const PrefsKey<int> Money{"Money", 100};
inline const PrefsKey<int> Level{"Level", 0};
// Created on first read as a random whole number 0 … 1000 by its owner.
inline const KeyWithoutDefault<int, Store::save> RandomSeed{"RANDOM_SEED"};
// Purchases of an upgrade: "StartUnit_Upgrade", "Production_Upgrade", "Income_Upgrade",
// "SkinUnlock_Upgrade".
PrefsKey<int> Upgrade(std::string_view upgradeCode);
inline const PrefsKey<int> WinIndex{"WinIndex", 0};
// The plain reward of a won stage whose reward window has not settled it yet: stored with the
// won level, cleared by the window's choice; one left over is paid at the next start.
inline const PrefsKey<int> UnsettledWinReward{"UnsettledWinReward", 0};

// Timed bonuses: when the timer `timerName` was last asked, as invariant date-time text;
// absent reads as now (the owner passes the current time).
KeyWithoutDefault<std::string, Store::prefs> LastTimeUse(std::string_view timerName);
// The menu's two timers: passive income and the daily bonus.
inline constexpr std::string_view c_passive_income_timer = "PassiveIncome";
inline constexpr std::string_view c_daily_bonus_timer = "DailyBonus";

// Gift pop-ups.
inline const PrefsKey<int> PrevLevelGiftMenu{"PrevLevel_GiftMenu", -1};
inline const SaveKey<int> PopUpLastId{"POP_UP_LAST_ID", 0};

// Settings of the menu (the menu writes Music and Voices as 1, Vibro as 0, when absent).
inline const PrefsKey<int> Music{"Music", 0};
inline const PrefsKey<int> Voices{"Voices", 0};
inline const PrefsKey<int> Vibro{"Vibro", 0};
inline const PrefsKey<int> ColoredMap{"ColoredMap", 0};
inline const PrefsKey<int> Gdrp{"GDRP", 0};
// The battle speed the player chose, in percent: 50, 100, 200 or 300.
inline const PrefsKey<int> BattleSpeed{"BattleSpeed", 100};
// 1 = the battle wears the colour-blind team palette instead of the flags' colours.
inline const PrefsKey<int> ColorBlind{"ColorBlind", 0};
inline const PrefsKey<int> UserAcceptTerms{"UserAcceptTerms", 0};
// Written as 1 when the player opens the store page from the rate-us prompt; nothing reads it.
inline const PrefsKey<int> RateUs{"RateUs", 0};

// Skins: the chosen ids and the unlocked id lists.
inline const PrefsKey<int> BodyId{"BodyId", 0};
inline const PrefsKey<int> HatId{"HatId", 0};
inline const PrefsKey<int> FaceId{"FaceId", 0};
inline const SaveKey<std::vector<int>> SavedBodyFlagsArray{"SavedBodyFlagsArray", {0}};
inline const SaveKey<std::vector<int>> SavedBodyHatsArray{"SavedBodyHatsArray", {0}};
inline const SaveKey<std::vector<int>> SavedBodyFacesArray{"SavedBodyFacesArray", {0}};
inline const SaveKey<std::vector<int>> UnlockedPacks{"UnlockedPacks", {}};
// Present (as 1) once the old-format unlocks have been converted.
inline const PrefsKey<int> ConvertSkin{"CONVERT_SKIN", 0};
// Old format: hats and faces 0 … n − 1 unlocked, and the n-th unlocked flag id.
inline const PrefsKey<int> HatsCount{"HatsCount", 0};
inline const PrefsKey<int> FacesCount{"FacesCount", 0};
PrefsKey<int> UnlockedBodes(int index);

// Tutorial.
inline const SaveKey<bool> TutorFinish{"TUTOR_FINISH", false};

// Analytics counters and dates (INSTALL_DATE is written with now on first read; an absent
// LAST_STARTUP_DATE reads as now).
inline const PrefsKey<int> LevelStartCountAllTime{"LevelStartCountAllTime", 0};
inline const KeyWithoutDefault<bl::DateTime, Store::save> InstallDate{"INSTALL_DATE"};
inline const KeyWithoutDefault<bl::DateTime, Store::save> LastStartupDate{"LAST_STARTUP_DATE"};
inline const SaveKey<int> DayRow{"DAY_ROW", 0};
inline const SaveKey<int> DaysSpendCount{"DAYS_SPEND_COUNT", 1};
inline const SaveKey<float> AllTimeSpend{"ALL_TIME_SPEND", 1.0f};
inline const SaveKey<std::vector<int>> TimeSpentList{"SPENDED_TIME_LIST", {}};
inline const SaveKey<int> InterstitialEventCount{"INTERSTITIAL_EVENT_COUNT", 0};
inline const SaveKey<int> RewardedEventCount{"REWARDED_EVENT_COUNT", 0};

template <class T, Store S>
T KeyWithoutDefault<T, S>::Read(bl::Engine& engine, const T& fallback) const {
    if constexpr (S == Store::save) {
        return engine.Services().Save().Get<T>(Name, fallback);
    } else if constexpr (std::is_same_v<T, int>) {
        return engine.Services().Prefs().GetInt(Name, fallback);
    } else if constexpr (std::is_same_v<T, float>) {
        return engine.Services().Prefs().GetFloat(Name, fallback);
    } else {
        static_assert(std::is_same_v<T, std::string>,
                      "the preferences store holds int, float, string");
        return engine.Services().Prefs().GetString(Name, fallback);
    }
}

template <class T, Store S>
void KeyWithoutDefault<T, S>::Write(bl::Engine& engine, const T& value) const {
    if constexpr (S == Store::save) {
        engine.Services().Save().Set<T>(Name, value);
    } else if constexpr (std::is_same_v<T, int>) {
        engine.Services().Prefs().SetInt(Name, value);
    } else if constexpr (std::is_same_v<T, float>) {
        engine.Services().Prefs().SetFloat(Name, value);
    } else {
        engine.Services().Prefs().SetString(Name, value);
    }
}

template <class T, Store S>
bool KeyWithoutDefault<T, S>::Has(bl::Engine& engine) const {
    if constexpr (S == Store::save) {
        return engine.Services().Save().HasKey(Name);
    } else {
        return engine.Services().Prefs().HasKey(Name);
    }
}

template <class T, Store S>
void KeyWithoutDefault<T, S>::Delete(bl::Engine& engine) const {
    if constexpr (S == Store::save) {
        engine.Services().Save().DeleteKey(Name);
    } else {
        engine.Services().Prefs().DeleteKey(Name);
    }
}

}  // namespace Keys
