/*
 * Tests speech synthesis through eSpeak NG. The synthesizer renders text to samples with word
 * positions and can be stopped through a callback. The voices take code page 936 text and report
 * word events at byte offsets into it. A system voice is expected to load the engine only when it
 * first speaks and to share it between languages. That last check runs in a child process, so that
 * the engine is not yet loaded when it starts.
 */
#include "platform/speech/EspeakSynthesizer.h"
#include "platform/speech/Voices.h"
#include "tests/support/SpeechTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

using Events = std::vector<SpeechEvent>;

TEST(EspeakSynthesizerTest, SynthesizesSoundAndWordsToMemory) {
    struct Case {
        const char* voice;
        std::u32string text;
        std::size_t minimumWords;
    };
    // minimumWords is the fewest word entries each voice must report for its text.
    const std::vector<Case> cases = {
        {"en-us", U"Good day, sir", 3},
        {"cmn", U"\u4F60\u597D\u4E16\u754C", 2},
        {"no-such-voice", U"hello", 1}, // the engine's default voice speaks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        auto synthesizer = EspeakSynthesizer::Create(c.voice);
        ASSERT_NE(synthesizer, nullptr);
        SynthesizedSpeech speech;
        // The callback is asked whether to go on, and always returning true lets synthesis run to
        // the end.
        ASSERT_TRUE(synthesizer->Synthesize(c.text, speech, [] { return true; }));

        // A fifth of a second or more of sound with some of it not silent.
        EXPECT_GT(speech.samples.size(), static_cast<std::size_t>(synthesizer->SampleRate() / 5));
        // If the count of zero samples equals the total, the output is all silence.
        EXPECT_NE(std::count(speech.samples.begin(), speech.samples.end(), 0),
                  static_cast<long>(speech.samples.size()));
        ASSERT_GE(speech.words.size(), c.minimumWords);
        std::size_t lastSample = 0;
        std::size_t lastEnd = 0;
        // Word entries must come in order, point into the sample buffer, not overlap in the text
        // and have nonzero length. first and length count UTF-32 units of the input.
        for (const SynthesizedSpeech::Word& word : speech.words) {
            EXPECT_GE(word.sample, lastSample);
            EXPECT_LE(word.sample, speech.samples.size());
            EXPECT_GE(word.first, lastEnd);
            EXPECT_GT(word.length, 0U);
            lastSample = word.sample;
            lastEnd = word.first + word.length;
        }
        EXPECT_LE(lastEnd, c.text.size());
    }
}

TEST(EspeakSynthesizerTest, StopsWhenAskedTo) {
    auto synthesizer = EspeakSynthesizer::Create("en-us");
    ASSERT_NE(synthesizer, nullptr);
    SynthesizedSpeech whole;
    SynthesizedSpeech stopped;
    const std::u32string text = U"One two three four five six seven eight nine ten.";

    ASSERT_TRUE(synthesizer->Synthesize(text, whole, [] { return true; }));
    // A callback that always returns false must cut synthesis short; the result is not checked
    // because only the length matters.
    synthesizer->Synthesize(text, stopped, [] { return false; });

    // Less than half of the full output shows that the stop took effect early.
    EXPECT_LT(stopped.samples.size(), whole.samples.size() / 2);
}

TEST(EspeakVoiceTest, SpeaksCodePage936TextWithEventsAtItsBytes) {
    // "café day": é is two bytes in code page 936 and one character for the engine.
    auto voice = CreateEspeakVoice(SpeechLanguage::English, CreateImmediateOutput());
    ASSERT_NE(voice, nullptr);
    EventRecorder recorder;
    voice->SetNotifySink(recorder.Sink());
    voice->SetInterest(kAllSpeechEvents);

    ASSERT_TRUE(voice->Speak("caf\xA8\xA6 day", 0));

    // Offsets are in bytes: "café" spans bytes 0 to 4, so its length is 5, then the space, then
    // "day" at byte 6 with length 3.
    EXPECT_EQ(recorder.Events(), (Events{Start(), Word(0, 5), Word(6, 3), End()}));
    EXPECT_TRUE(voice->GetStatus().done);
}

TEST(EspeakVoiceTest, ChineseVoiceReportsWholeCharacters) {
    auto voice = CreateEspeakVoice(SpeechLanguage::Chinese, CreateImmediateOutput());
    ASSERT_NE(voice, nullptr);
    EventRecorder recorder;
    voice->SetNotifySink(recorder.Sink());
    voice->SetInterest(kAllSpeechEvents);
    // Ten bytes, every character two bytes long, so any word boundary that falls inside a
    // character gives an odd position or length.
    const CString text = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7"; // "你好，世界"

    ASSERT_TRUE(voice->Speak(text, 0));

    const Events events = recorder.Events();
    ASSERT_GE(events.size(), 4U);
    EXPECT_EQ(events.front(), Start());
    EXPECT_EQ(events.back(), End());
    int lastEnd = 0;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type, SpeechEventType::WordBoundary);
        // Every ideograph is two bytes from the start of the text.
        EXPECT_EQ(events[i].position % 2, 0);
        EXPECT_EQ(events[i].length % 2, 0);
        EXPECT_GE(events[i].position, lastEnd);
        lastEnd = events[i].position + events[i].length;
    }
    // No word may run past the tenth byte.
    EXPECT_LE(lastEnd, text.GetLength());
}

bool EngineLoaded() {
    // RTLD_NOLOAD returns a handle only when the library is already in the process and never loads
    // it. The dlclose drops the reference that this check took.
    void* handle = ::dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        ::dlclose(handle);
    }
    return handle != nullptr;
}

Events Spoken(SpeechVoice& voice, const CString& text) {
    EventRecorder recorder;
    voice.SetNotifySink(recorder.Sink());
    voice.SetInterest(kAllSpeechEvents);
    voice.Speak(text, 0);
    // The sink is cleared before recorder goes out of scope, so the voice keeps no sink tied to
    // this local recorder.
    voice.SetNotifySink(nullptr);
    return recorder.Events();
}

// In a process that has not loaded the engine: two system voices are made, the English one
// speaks, then the Chinese one, then the English one again. Says what went wrong; empty when
// nothing did.
std::string LateEngineFaults() {
    std::string faults;
    // Each check appends a description instead of stopping, so one run reports every fault at
    // once.
    if (EngineLoaded()) {
        faults += "the engine was loaded before any voice; ";
    }
    auto english =
        CreateSystemVoice(SpeechLanguage::English, CreateImmediateOutput, CreateImmediateOutput);
    auto chinese =
        CreateSystemVoice(SpeechLanguage::Chinese, CreateImmediateOutput, CreateImmediateOutput);
    if (EngineLoaded()) {
        faults += "making the voices loaded the engine; ";
    }
    const Events englishWords = {Start(), Word(0, 5), Word(6, 3), End()};
    if (Spoken(*english, "caf\xA8\xA6 day") != englishWords) {
        faults += "the English voice's events differ; ";
    }
    // After the first speech, the engine must be in the process and must report no start error.
    if (!EngineLoaded() || !EspeakSynthesizer::StartError().empty()) {
        faults += "the engine did not start: " + EspeakSynthesizer::StartError() + "; ";
    }
    const Events chineseWords = Spoken(*chinese, "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7");
    // Only the first word's byte position is checked to be even, enough to show Chinese offsets
    // still count two bytes per character.
    if (chineseWords.size() < 4 || chineseWords.front() != Start() ||
        chineseWords.back() != End() || chineseWords[1].position % 2 != 0) {
        faults += "the Chinese voice's events are wrong; ";
    }
    // Speaking English again after Chinese checks that sharing the engine did not leave it
    // switched to the other language.
    if (Spoken(*english, "caf\xA8\xA6 day") != englishWords) {
        faults += "the English voice's events differ after the Chinese voice spoke; ";
    }
    return faults;
}

TEST(SystemVoiceTest, LoadsTheEngineAtTheFirstSpeechAndSharesIt) {
    // A process of its own, so that no other test has loaded the engine before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The faults go to stderr for the log. The empty pattern accepts any stderr output, so only
    // exit code 0 counts. std::_Exit ends the child without running static destructors.
    EXPECT_EXIT(
        {
            const std::string faults = LateEngineFaults();
            std::fputs(faults.c_str(), stderr);
            std::_Exit(faults.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace platform
