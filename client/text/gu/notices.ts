// Titles and texts of the attention list and its notice actions.
import type { notices as english } from '../en/notices';

export const notices: Record<keyof typeof english, string> = {
  ntTbOff: '{year}નું કાચું સરવૈયું મળતું નથી',
  ntTbOffText: '{year}માં {amount}નો ફરક છે – ઑડિટર સાથે ઉઘડતી સિલક તપાસો (અહેવાલો → કાચું સરવૈયું).',
  ntOutsideYear: '{year}ની બહારની તારીખવાળી એન્ટ્રી',
  ntOutsideYearText: '{n} એન્ટ્રીની તારીખ {year}ની બહાર છે – એડમિન કે મેનેજર રોજમેળમાં તે સુધારી શકે છે.',
  ntCashNegative: 'રોકડ શૂન્યથી ઓછી થઈ',
  ntCashNegativeText:
    '{date}ના રોજ રોકડ શૂન્યથી ઓછી થઈ – કોઈ એન્ટ્રી ખોટી તારીખે હોય અથવા રહી ગઈ હોય; રોજમેળ → રોકડ વ્યવહારો જુઓ.',
  ntBackupNone: 'હજી કોઈ બેકઅપ લીધો નથી',
  ntBackupOld: 'છેલ્લો બેકઅપ {n} દિવસ જૂનો છે',
  ntBackupText: 'યુએસબી સ્ટિકમાં બેકઅપ લો (સેટિંગ્સ → બેકઅપ), જેથી આ પીસી બગડે તો પણ ચોપડા બચી રહે.',
  ntBackupFolderLarge: 'આપમેળે લીધેલા બેકઅપ {limit}થી વધુ છે',
  ntBackupFolderLargeText:
    'તે આ પીસી પર {size} જગ્યા રોકે છે. દરેક સંસ્થાની નવી 30 નકલો રાખવામાં આવે છે. આ પીસીમાં ખાલી જગ્યા તપાસો, અને યુએસબીમાં બેકઅપ લેતા રહો.',
  ntNoRecoveryCode: 'હજી રિકવરી કોડ નથી',
  ntNoRecoveryCodeText:
    'જો બધા એડમિન પિન ભૂલી જાય, તો ફક્ત રિકવરી કોડથી જ ફરી પ્રવેશ મળે. એડમિન સેટિંગ્સ → વપરાશકર્તાઓમાં તે બનાવી શકે છે.',
  ntYearStillOpen: '{year} હજી ખુલ્લું છે',
  ntYearStillOpenText: 'તે {date}ના રોજ પૂરું થયું – ઑડિટ પછી એડમિન કે મેનેજર તેને વર્ષ આખર બંધમાં બંધ કરી શકે છે.',
  ntUserWaiting: '{name}એ સાઇન ઇન માટે રાહ જોવી પડશે',
  ntUserWaitingText: 'ઘણી વાર ખોટો પિન લખાયો. એડમિન વપરાશકર્તાઓના પાના પર રાહ પૂરી કરી શકે છે.',
  ntWrongPinTries: '{name} માટે {n} વાર ખોટો પિન',
  ntWrongPinTriesOne: '{name} માટે 1 વાર ખોટો પિન',
  ntWrongPinTriesText: 'છેલ્લા {days} દિવસમાં. જો તે {name} ન હોય, તો એડમિનને જણાવો.',
  ntTemporaryPin: '{name} પાસે હજી કામચલાઉ પિન છે',
  ntTemporaryPinText: '{name}એ હવે પછીના સાઇન ઇન વખતે નવો પિન પસંદ કરવો પડશે.',
  ntContactsNone: 'હજી કોઈ સંપર્ક વ્યક્તિ નથી',
  ntContactsNoneText: 'ટ્રસ્ટીઓ, હોદ્દેદારો અને કર્મચારીઓને તેમના ફોન નંબર સાથે ઉમેરો, જેથી સૌ તેમનો સંપર્ક કરી શકે.',
  nAddContacts: 'સંપર્કો ઉમેરો',
  nDontRemind: 'ફરી યાદ ન કરાવો',
};
