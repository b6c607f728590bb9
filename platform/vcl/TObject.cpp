/*
 * Gives the virtual destructor its one definition, outside the header.
 */
#include "platform/vcl/TObject.h"

TObject::~TObject() = default;
