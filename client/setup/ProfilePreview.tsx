// Beside the profile form: the top of a printed report on a small sheet of paper, in the interface language,
// as the letterhead will print it.
import { useApp } from '../state/app';
import { letterheadLines } from './letterhead';
import type { Profile } from './profileRules';

export function ProfilePreview({ profile, yearLabel }: { profile: Profile; yearLabel: string | null }) {
  const { t, lang } = useApp();
  const lines = letterheadLines(profile, lang, { mobile: t.mobileShort, registration: t.trustRegShort });
  return (
    <aside className="profile-preview" aria-label={t.preview}>
      <h3>{t.preview}</h3>
      <div className="paper" aria-hidden="true">
        <div className="paper-head">
          {profile.logo ? <img className="paper-logo" src={profile.logo} alt="" /> : null}
          <div className="paper-lines">
            <p className="paper-name">{lines.name || '\u00a0'}</p>
            {lines.address ? <p>{lines.address}</p> : null}
            {lines.contact ? <p>{lines.contact}</p> : null}
            {lines.registration ? <p>{lines.registration}</p> : null}
          </div>
        </div>
        <p className="paper-title">{yearLabel ? `${t.ie} – ${yearLabel}` : t.ie}</p>
        <div className="paper-rule" />
        <div className="paper-rule" />
        <div className="paper-rule short" />
        <p className="paper-sign">{lines.signatory}</p>
      </div>
      <p className="field-hint">{t.previewNote}</p>
    </aside>
  );
}
