/*
 * Program's constructor and destructor are defined here, where ViewedDocument is complete, as
 * unique_ptr needs.
 */
#include "state/program.h"

#include "state/viewed_document.h"

namespace quillonet {

Program::Program(IndexStore& theStore)
    : store(theStore), viewedDocument(std::make_unique<ViewedDocument>()) {}

Program::~Program() = default;

}  // namespace quillonet
