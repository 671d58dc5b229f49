// written by sitekit/IncludeScripts.cpp
document.write("@js:TEXT@")
