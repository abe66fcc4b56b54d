# Writes the demo installation's parcelo.ini: the source file followed by the [security] section
# with the public key of the demo packets' signing key, as packettool prints it.
# Variables: PACKETTOOL, KEY (the secret key file), SOURCE, OUTPUT.
execute_process(COMMAND ${PACKETTOOL} public-key ${KEY} OUTPUT_VARIABLE printed RESULT_VARIABLE status)
string(REGEX MATCH "public_key=[A-Za-z0-9+/=]+" line "${printed}")
if(NOT status EQUAL 0 OR NOT line)
  message(FATAL_ERROR "cannot read the public key of ${KEY}")
endif()
file(READ ${SOURCE} text)
file(WRITE ${OUTPUT} "${text}
; The demo packets are signed with a key made when the demo was built: the client installs only
; packets this key signed, and refuses rollbacks and replays.
[security]
${line}
")
