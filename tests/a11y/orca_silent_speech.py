"""A speech server for Orca that says nothing, so that Orca never waits on
a synthesizer; Orca's debug log still has every "SPEECH OUTPUT" line.

Orca's own speech server class gives the do-nothing methods; the factory
functions are given under the names of both the older (camelCase) and the
newer (snake_case) Orca.
"""

from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _active = None

    @staticmethod
    def getFactoryName():
        return "Silent"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    get_factory_name = getFactoryName
    get_speech_servers = getSpeechServers
    get_speech_server = getSpeechServer

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._active = None

    shutdown_active_servers = shutdownActiveServers

    def getInfo(self):
        return ["Silent", "silent"]

    get_info = getInfo

    def getVoiceFamilies(self):
        return []

    get_voice_families = getVoiceFamilies
