/*
 * Tests a voice that speaks without sound by watching the events it sends to an EventRecorder's
 * sink, filtered by the interest mask that each test sets before it calls Speak. Word events carry
 * byte offsets and lengths into the code page 936 text, not character counts. With the immediate
 * output, a Speak with flags 0 has sent all its events by the time it returns. A ManualOutput
 * holds what it is given until its Control lets it be heard or sees it discarded, so the async
 * tests can stop the voice mid-utterance and use WaitFor to block until events arrive.
 */
#include "platform/speech/SilentSynthesizer.h"
#include "platform/speech/Voices.h"
#include "tests/support/SpeechTestSupport.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

using Events = std::vector<SpeechEvent>;

// "Hello, 中文 it's" in code page 936: the ideographs are two bytes each.
const CString kMixedText = "Hello, \xD6\xD0\xCE\xC4 it's";

// Offsets are in bytes: "Hello" starts at 0 with length 5, and the comma and blank take bytes 5
// and 6. Each ideograph is a word of its own, at 7 and at 9, with length 2. "it's" keeps its
// apostrophe and sits at 12 with length 4, for 16 bytes in all.
TEST(SilentVoiceTest, SpeaksWordsInOrderWithTheirBytePositions) {
    auto voice = CreateSilentVoice(CreateImmediateOutput());
    EventRecorder recorder;
    voice->SetNotifySink(recorder.Sink());
    voice->SetInterest(kAllSpeechEvents);

    // Flags 0 make the call synchronous, so every event has been recorded by the time it returns.
    ASSERT_TRUE(voice->Speak(kMixedText, 0));

    EXPECT_EQ(recorder.Events(),
              (Events{Start(), Word(0, 5), Word(7, 2), Word(9, 2), Word(12, 4), End()}));
    // Once speaking is done, the status still holds the last word's position and length rather
    // than clearing them.
    const SpeechStatus status = voice->GetStatus();
    EXPECT_TRUE(status.done);
    EXPECT_EQ(status.inputWordPosition, 12);
    EXPECT_EQ(status.inputWordLength, 4);
}

// The interest is a bit mask built with SpeechEventBit. Events outside the mask never reach the
// sink, and kNoSpeechEvents lets none through.
TEST(SilentVoiceTest, SendsOnlyTheEventsOfInterest) {
    struct Case {
        const char* name;
        unsigned interest;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"words", SpeechEventBit(SpeechEventType::WordBoundary), {Word(0, 3), Word(4, 3)}},
        {"start and end",
         SpeechEventBit(SpeechEventType::StartInputStream) |
             SpeechEventBit(SpeechEventType::EndInputStream),
         {Start(), End()}},
        {"none", kNoSpeechEvents, {}},
    };
    // A fresh voice and recorder for each case keeps one case's events out of the next. "one two"
    // gives words at 0 and 4, each 3 bytes long.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto voice = CreateSilentVoice(CreateImmediateOutput());
        EventRecorder recorder;
        voice->SetNotifySink(recorder.Sink());
        voice->SetInterest(c.interest);
        ASSERT_TRUE(voice->Speak("one two", 0));
        EXPECT_EQ(recorder.Events(), c.expected);
    }
}

TEST(SilentVoiceTest, KeepsPositionsAcrossThePiecesOfALongText) {
    // 300 words, every other one "字" ending a sentence: several synthesis pieces.
    CString text;
    Events expected{Start()};
    for (int i = 0; i < 300; ++i) {
        CString word;
        word.Format("w%d", i);
        // Each word's offset is the text's byte length before the word is appended. "w0 " puts the
        // first ideograph at 3, and its 2 bytes plus ". " put "w2" at 7.
        expected.push_back(Word(text.GetLength(), i % 2 == 0 ? word.GetLength() : 2));
        text += i % 2 == 0 ? word + " " : CString("\xD7\xD6. ");
    }
    expected.push_back(End());
    auto voice = CreateSilentVoice(CreateImmediateOutput());
    EventRecorder recorder;
    voice->SetNotifySink(recorder.Sink());
    voice->SetInterest(kAllSpeechEvents);

    ASSERT_TRUE(voice->Speak(text, 0));

    // Offsets run through the whole text, so the start of a new piece must not reset them to 0.
    EXPECT_EQ(recorder.Events(), expected);
}

// The ManualOutput keeps "alpha" from being heard, so the voice is still mid-utterance when the
// purging Speak arrives.
TEST(SilentVoiceTest, PurgeCutsTheUtteranceOffAndSpeaksTheNext) {
    auto control = std::make_shared<ManualOutput::Control>();
    auto voice = CreateSilentVoice(std::make_unique<ManualOutput>(control));
    EventRecorder recorder;
    voice->SetNotifySink(recorder.Sink());
    voice->SetInterest(kAllSpeechEvents);

    ASSERT_TRUE(voice->Speak("alpha beta", SpeechVoice::kSpeakAsync));
    ASSERT_TRUE(voice->Speak("queued", SpeechVoice::kSpeakAsync));
    // WaitFor(2) blocks until two events have been recorded. The first word is reported before
    // HearEverything is ever called.
    ASSERT_EQ(recorder.WaitFor(2), (Events{Start(), Word(0, 5)}));
    EXPECT_FALSE(voice->GetStatus().done);

    // Purging cuts "alpha beta" off without an End event and drops "queued" unspoken. Only "gamma"
    // follows, with a Start of its own.
    ASSERT_TRUE(
        voice->Speak("gamma", SpeechVoice::kSpeakAsync | SpeechVoice::kSpeakPurgeBeforeSpeak));
    control->HearEverything();

    EXPECT_EQ(recorder.WaitFor(5), (Events{Start(), Word(0, 5), Start(), Word(0, 5), End()}));
    ASSERT_TRUE(voice->Speak("", SpeechVoice::kSpeakPurgeBeforeSpeak)); // waits for nothing
    // A purging Speak of empty text adds no Start or End event, so the count stays at 5.
    EXPECT_EQ(recorder.Events().size(), 5U);
}

TEST(SilentVoiceTest, PauseHoldsThePositionAndResumeGoesOnFromIt) {
    auto control = std::make_shared<ManualOutput::Control>();
    auto voice = CreateSilentVoice(std::make_unique<ManualOutput>(control));
    EventRecorder recorder;
    voice->SetNotifySink(recorder.Sink());
    voice->SetInterest(kAllSpeechEvents);

    ASSERT_TRUE(voice->Speak("one two three", SpeechVoice::kSpeakAsync));
    ASSERT_EQ(recorder.WaitFor(2).size(), 2U);
    // Pausing makes the output give back what it still held. WaitForDiscard blocks until that has
    // happened, so the HearEverything that follows finds nothing to play.
    voice->Pause();
    control->WaitForDiscard();
    control->HearEverything();
    // What the output still held was taken back: nothing more is heard.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.Events(), (Events{Start(), Word(0, 3)}));
    // The paused status keeps the word being spoken: "one", at 0 with length 3.
    SpeechStatus status = voice->GetStatus();
    EXPECT_FALSE(status.done);
    EXPECT_EQ(status.inputWordPosition, 0);
    EXPECT_EQ(status.inputWordLength, 3);

    // Resume goes on after "one" without a second Start. WaitFor(5) counts the two events recorded
    // earlier as well.
    voice->Resume();

    EXPECT_EQ(recorder.WaitFor(5), (Events{Start(), Word(0, 3), Word(4, 3), Word(8, 5), End()}));
}

TEST(SilentVoiceTest, PausedVoiceStartsNothingUntilResumed) {
    auto voice = CreateSilentVoice(CreateImmediateOutput());
    EventRecorder recorder;
    voice->SetNotifySink(recorder.Sink());
    voice->SetInterest(kAllSpeechEvents);
    // Pausing an idle voice makes a later async Speak wait. The 50 ms sleep gives a voice that
    // started anyway time to report something.
    voice->Pause();

    ASSERT_TRUE(voice->Speak("word", SpeechVoice::kSpeakAsync));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(recorder.Events().empty());
    EXPECT_FALSE(voice->GetStatus().done);

    voice->Resume();
    EXPECT_EQ(recorder.WaitFor(3), (Events{Start(), Word(0, 4), End()}));
}

TEST(SilentVoiceTest, EndsPromptlyWhenDestroyedWhileSpeaking) {
    auto control = std::make_shared<ManualOutput::Control>();
    auto voice = CreateSilentVoice(std::make_unique<ManualOutput>(control));
    EventRecorder recorder;
    voice->SetNotifySink(recorder.Sink());
    voice->SetInterest(kAllSpeechEvents);
    ASSERT_TRUE(voice->Speak("never heard", SpeechVoice::kSpeakAsync));
    ASSERT_EQ(recorder.WaitFor(2).size(), 2U);

    // Nothing ever lets the output be heard, so the reset must return without waiting for that. No
    // End or further word is sent afterwards.
    voice.reset();

    EXPECT_EQ(recorder.Events(), (Events{Start(), Word(0, 5)}));
}

TEST(SilentVoiceTest, SinkMayStopTheVoiceOnItsOwnThread) {
    auto voice = CreateSilentVoice(CreateImmediateOutput());
    EventRecorder recorder;
    SpeechEventSink record = recorder.Sink();
    // The sink calls back into the voice from inside a word event. Because the interest is cleared
    // first, the purge that stops "second" sends nothing further to the recorder.
    voice->SetNotifySink([&](const SpeechEvent& event) {
        record(event);
        if (event.type == SpeechEventType::WordBoundary) {
            voice->SetInterest(kNoSpeechEvents);
            voice->Speak("", SpeechVoice::kSpeakPurgeBeforeSpeak);
        }
    });
    voice->SetInterest(kAllSpeechEvents);

    // Speak must return even though its own sink purged the text partway through, and the voice
    // then reports done.
    ASSERT_TRUE(voice->Speak("first second", 0));

    EXPECT_EQ(recorder.Events(), (Events{Start(), Word(0, 5)}));
    EXPECT_TRUE(voice->GetStatus().done);
}

} // namespace
} // namespace platform
