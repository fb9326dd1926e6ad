// A document's host without a view that keeps what the document tells it: the layout errors
// and the submissions of its forms.
#pragma once

#include "document/section_list.h"

#include <string>
#include <vector>

namespace lectorn::test {

class TRecordingHost : public TStandaloneHost {
public:
    explicit TRecordingHost(TSectionList& document) : TStandaloneHost(document) {
        document.SetHost(this);
    }
    ~TRecordingHost() override { Document.SetHost(nullptr); }
    TRecordingHost(const TRecordingHost&) = delete;
    TRecordingHost& operator=(const TRecordingHost&) = delete;

    void LayoutError(const std::string& message) override { LayoutErrors.push_back(message); }
    void SubmitForm(TFormSubmission submission) override {
        Submissions.push_back(std::move(submission));
    }

    std::vector<std::string> LayoutErrors;
    std::vector<TFormSubmission> Submissions;
};

} // namespace lectorn::test
