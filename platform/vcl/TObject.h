/*
 * Base class whose virtual destructor allows deletion through a TObject pointer.
 */
#pragma once

#include <functional>

class TObject {
public:
    virtual ~TObject();
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
