/*
 * Constructor and destructor of CFileModule, both defaulted and defined here.
 */
#include "cnc/module/file_module.h"

CFileModule::CFileModule() = default;

CFileModule::~CFileModule() = default;
