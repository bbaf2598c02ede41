/*
 * Chooses the voice from the trimmed text. A busy voice either refuses the text or is purged
 * first, depending on interrupt and the manager's own speaking.
 */
#include "lookup/core/SpeakWord.h"

#include "engine/manager/DictManager.h"
#include "platform/speech/SpeechVoice.h"

using platform::SpeechVoice;

bool SpeakWord(CDictManager& manager, CString text, bool interrupt) {
    text.Trim();
    const bool chinese = CDictManager::IsChineseText(text);
    SpeechVoice* voice = chinese ? manager.ChineseVoice() : manager.EnglishVoice();
    if (voice == nullptr || text.IsEmpty()) {
        return true;
    }
    if (!voice->GetStatus().done) {
        // The English voice is never cut off while the manager itself is speaking, even with
        // interrupt set.
        if (!interrupt || (!chinese && manager.IsSpeaking())) {
            return false;
        }
        // An empty text with the purge flag stops the current speech before the new text is
        // queued.
        voice->Speak("", SpeechVoice::kSpeakPurgeBeforeSpeak);
    }
    return voice->Speak(text, SpeechVoice::kSpeakAsync);
}
