#pragma once
// Objective-C classes share one namespace per process: when two modules
// define a class of the same name (two formats or versions of this plug-in,
// or another vendor's code), the runtime keeps one, and the other module's
// code silently makes it and runs it on its own records. Every class of the
// macOS layer and the adapters therefore carries a name unique to the
// deliverable and its version: the build sets CORVANE_OBJC_PREFIX (for
// example CorvaneVST_1_1_4_), and the code keeps the short names.
#ifndef CORVANE_OBJC_PREFIX
#error "define CORVANE_OBJC_PREFIX, the deliverable's prefix of its Objective-C class names"
#endif

#define CORVANE_OBJC_JOIN2(a, b) a##b
#define CORVANE_OBJC_JOIN(a, b) CORVANE_OBJC_JOIN2(a, b)
#define CORVANE_OBJC_NAME(name) CORVANE_OBJC_JOIN(CORVANE_OBJC_PREFIX, name)
#define CORVANE_OBJC_STRING2(name) #name
#define CORVANE_OBJC_STRING(name) CORVANE_OBJC_STRING2(name)

#define MyView CORVANE_OBJC_NAME(MyView)
#define TimerController CORVANE_OBJC_NAME(TimerController)
