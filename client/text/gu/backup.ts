// Backups to USB, automatic copies and restoring.
import type { backup as english } from '../en/backup';

export const backup: Record<keyof typeof english, string> = {
  backupTab: 'બેકઅપ',
  versionLabel: 'આવૃત્તિ {v}',
  backupUsbTitle: 'યુએસબી અથવા ફોલ્ડરમાં બેકઅપ',
  backupUsbText:
    'આ સંસ્થાના ચોપડા અને આ પીસીના વપરાશકર્તાઓની નકલ તમે પસંદ કરો તે ફોલ્ડરમાં બનાવે છે – સૌથી સારું પીસીથી દૂર રાખેલી યુએસબી સ્ટિક.',
  autoTitle: 'આપમેળે બેકઅપ',
  autoText: 'નિવાખા બંધ થાય ત્યારે દર વખતે આ પીસી પર એક નકલ રાખે છે. દરેક સંસ્થાની નવી 30 નકલો રાખવામાં આવે છે.',
  phAutoNotAdmin: 'આપમેળે લીધેલા બેકઅપ ફક્ત એડમિન જ જોઈ શકે છે.',
  autoNone: 'હજી આપમેળે કોઈ બેકઅપ લેવાયો નથી.',
  backupFolderUse: 'આપમેળે લીધેલા બેકઅપ આ પીસી પર {size} જગ્યા રોકે છે (મર્યાદા {limit}).',
  backupOldName: 'જૂનું નામ',
  backupOldNameTip: 'આ સંસ્થાને બેકઅપ કી મળી તે પહેલાં બનેલો; તેના નંબર અને ટૂંકા નામથી ઓળખાયો છે.',
  colWhen: 'ક્યારે',
  colFile: 'ફાઇલ',
  colSize: 'માપ',
  restoreTitle: 'બેકઅપમાંથી પુનઃસ્થાપિત કરો',
  restoreText:
    'બેકઅપ લેવાયો ત્યારે ચોપડા જેવા હતા તેવા પાછા લાવે છે. નિવાખા પહેલાં હાલના ડેટાની સલામતી નકલ રાખે છે, પછી ફરી શરૂ થાય છે.',
  restoreFromFile: 'બેકઅપ ફાઇલ પસંદ કરો…',
  restoreThis: 'આ બેકઅપ પુનઃસ્થાપિત કરો',
  restoreConfirmTitle: 'આ બેકઅપ પુનઃસ્થાપિત કરવો છે?',
  restoreConfirmText:
    'આ બેકઅપ પછી લખેલું બધું બદલાઈ જશે. પહેલાં હાલના ડેટાની સલામતી નકલ રખાય છે, અને નિવાખા ફરી શરૂ થાય છે.',
  restoreFile: 'ફાઇલ: {file}',
  restoreYears: 'વર્ષો: {years}',
  restoreCounts: 'એન્ટ્રી: {vouchers} · વપરાશકર્તાઓ: {users}',
  restoreWithSystem: 'ચોપડા અને વપરાશકર્તાઓ',
  restoreWithSystemHint: 'આ પીસીના વપરાશકર્તાઓ, પિન અને સેટિંગ્સ પણ બેકઅપમાં હતા તેવા પાછા લાવે છે.',
  restoreWhat: 'શું પાછું લાવવું',
  restoreBooksKeepUsers: 'ફક્ત ચોપડા',
  restoreBooksKeepUsersHint: 'આ પીસીના વપરાશકર્તાઓ, પિન અને સેટિંગ્સ હાલ છે તેવા જ રહે છે.',
  restoreRefusedTitle: 'આ બેકઅપ પુનઃસ્થાપિત થઈ શકતો નથી',
  restoreFailedText: 'બેકઅપ વાંચી કે પાછો લાવી શકાયો નહીં. (વિગત: {error})',
  restoreBooksOnly: 'ફક્ત ચોપડા પાછા લવાય છે; આ પીસીના વપરાશકર્તાઓ, પિન અને સેટિંગ્સ જેમ છે તેમ રહે છે.',
  restoring: 'પુનઃસ્થાપિત થાય છે…',
  restoreDone: '{from}માંથી ડેટા પુનઃસ્થાપિત થયો',
  eNotABackup: 'આ ફાઇલ આ હિસાબોનો બેકઅપ નથી.',
  eNewerVersion: 'આ બેકઅપ એપની નવી આવૃત્તિમાંથી આવ્યો છે – પહેલાં એપ અપડેટ કરો.',
  backupManagersOnly: 'ફક્ત એડમિન જ બેકઅપ લઈ અને પુનઃસ્થાપિત કરી શકે છે.',
};
