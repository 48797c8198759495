/*
 * Defines the shared instance, whose destructor clears the pointer to it.
 */
#include "MQRV_Singleton.h"

JUCE_IMPLEMENT_SINGLETON(MQRV_Singleton)

MQRV_Singleton::~MQRV_Singleton()
{
    clearSingletonInstance();
}
