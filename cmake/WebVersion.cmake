# Writes OUTPUT (the service worker) from INPUT with @QUORVEX_WEB_VERSION@ set to a digest of the
# build's files (FILES, paths joined by commas), so every new build is a new version. Run as cmake -P.
string(REPLACE "," ";" files "${FILES}")
set(digests "")
foreach(file ${files})
  file(SHA256 ${file} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 QUORVEX_WEB_VERSION)
configure_file(${INPUT} ${OUTPUT} @ONLY)
