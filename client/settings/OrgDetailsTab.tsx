// The Organisation details tab: the profile form beside the print-header preview (the year in view
// on its title), and a save bar that says when the form differs from the saved details. Leaving
// the tab or the screen with unsaved changes asks first (useTabGuard). When the details were saved
// but the list of organisations still shows the old name, the bar says so until "Change the name
// in the list" finishes it.
import '../setup/setup.css';
import { useEffect, useMemo, useRef, useState } from 'react';
import { BusyButton } from '../controls/BusyButton';
import { CardHelpButton } from '../controls/HelpDialog';
import { KeyForm } from '../controls/KeyForm';
import { failureText } from '../data/connection';
import { booksConnection } from '../data/connections';
import { readProfile } from '../data/ops/profile';
import type { Profile } from '../data/types';
import { ProfileForm } from '../setup/ProfileForm';
import { ProfilePreview } from '../setup/ProfilePreview';
import { newProfile, type LogoCode, type ProfileErrors } from '../setup/profileRules';
import { useApp } from '../state/app';
import { useWriteRunner } from '../state/writeRunner';
import { profileDiffers, profileToSave, renameListed, saveOrganisation } from './orgDetails';
import { useTabGuard } from './tabGuard';

interface Loaded {
  saved: Profile;
  /** The books had no profile yet: the form starts empty. */
  isNew: boolean;
}

/** The books' profile, read when the tab opens. */
function useSavedProfile(): { loaded: Loaded | null; error: string | null } {
  const [state, setState] = useState<{ loaded: Loaded | null; error: string | null }>({
    loaded: null,
    error: null,
  });
  useEffect(() => {
    let current = true;
    booksConnection()
      .then(readProfile)
      .then(
        (profile) =>
          current &&
          setState({ loaded: { saved: profile ?? newProfile(), isNew: profile === null }, error: null }),
        (e: unknown) => current && setState({ loaded: null, error: failureText(e) }),
      );
    return () => {
      current = false;
    };
  }, []);
  return state;
}

export function OrgDetailsTab() {
  const { t, tx } = useApp();
  const { loaded, error } = useSavedProfile();
  if (error !== null) return <p className="card">{tx('loadFailed', { error })}</p>;
  if (loaded === null) return <p className="settings-loading">{t.loading}</p>;
  return <OrgDetailsForm initial={loaded} />;
}

function OrgDetailsForm({ initial }: { initial: Loaded }) {
  const app = useApp();
  const { t, tx, user, config, organisation, year, toast, refreshOrganisations, openHelp } = app;
  const runner = useWriteRunner();
  const [saved, setSaved] = useState<Profile>(initial.saved);
  const [form, setForm] = useState<Profile>(initial.saved);
  const [errors, setErrors] = useState<ProfileErrors>({});
  const [logoRefusal, setLogoRefusal] = useState<LogoCode | null>(null);
  // The listed name waits for the profile's English name: after a save whose second half failed,
  // or when the tab opens on a list that was left behind.
  const [listing, setListing] = useState<{ waits: boolean; error: string | null }>(() => ({
    waits: organisation !== null && !initial.isNew && organisation.name !== initial.saved.nameEn.trim(),
    error: null,
  }));
  const englishOnly = config.englishOnly;

  // The guard reads the newest values through refs, so that it keeps its identity.
  const latest = useRef({ form, saved, isNew: initial.isNew });
  useEffect(() => {
    latest.current = { ...latest.current, form, saved };
  }, [form, saved]);

  const save = async (): Promise<boolean> => {
    const { form: values, saved: before, isNew } = latest.current;
    const outcome = await runner.run(
      () =>
        saveOrganisation(values, {
          actor: user,
          englishOnly,
          saved: isNew ? null : before,
          organisationId: organisation?.id ?? null,
        }),
      { reload: (o) => o.kind === 'saved' || o.kind === 'notListed' },
    );
    if (!outcome?.ok) return false;
    const o = outcome.value;
    switch (o.kind) {
      case 'invalid':
        setErrors(o.errors);
        return false;
      case 'notAllowed':
        toast(t.errNotAllowed);
        return false;
      case 'failed':
        toast(tx('saveFailed', { error: o.error }));
        return false;
      case 'saved':
      case 'notListed':
        latest.current = { form: o.profile, saved: o.profile, isNew: false };
        setSaved(o.profile);
        setForm(o.profile);
        setErrors({});
        setListing({ waits: o.kind === 'notListed', error: o.kind === 'notListed' ? o.error : null });
        if (o.kind === 'saved') toast(t.orgSaved);
        void refreshOrganisations();
        return true;
    }
  };
  const saveRef = useRef(save);
  useEffect(() => {
    saveRef.current = save;
  });
  const guard = useMemo(
    () => ({
      dirty: () => profileDiffers(latest.current.form, latest.current.saved),
      save: () => saveRef.current(),
    }),
    [],
  );
  useTabGuard(guard);

  const retryListing = async () => {
    if (!organisation) return;
    const outcome = await runner.run(() => renameListed(organisation.id, latest.current.saved), {
      reload: false,
    });
    if (!outcome) return;
    if (outcome.ok) {
      setListing({ waits: false, error: null });
      toast(t.orgSaved);
      void refreshOrganisations();
    } else {
      setListing({ waits: true, error: outcome.error });
    }
  };

  const changed = profileDiffers(form, saved);
  return (
    <KeyForm enter="none" saveShortcut onSave={() => void save()} className="org-details">
      <div className="card profile-layout">
        <CardHelpButton t={t} topic="trustDetails" onOpen={(topic) => openHelp(topic)} />
        <ProfileForm
          profile={form}
          onChange={(next) => {
            setForm(next);
            setErrors({});
          }}
          errors={errors}
          logoRefusal={logoRefusal}
          onLogoRefused={setLogoRefusal}
          englishOnly={englishOnly}
        />
        <ProfilePreview
          profile={profileToSave(form, { englishOnly, saved })}
          yearLabel={year?.label ?? null}
        />
      </div>
      <div className="save-bar">
        <div className="save-bar-note">
          {listing.waits ? (
            <div role="alert" className="warning-note">
              <p>{t.orgNameNotListed}</p>
              {listing.error ? <p className="field-hint">{listing.error}</p> : null}
            </div>
          ) : null}
          {changed ? <p className="unsaved-note">{t.unsavedChanges}</p> : null}
        </div>
        {listing.waits ? (
          <BusyButton busy={runner.busy} onClick={() => void retryListing()}>
            {t.orgNameRetry}
          </BusyButton>
        ) : null}
        <button type="button" className="btn primary" disabled={runner.busy} onClick={() => void save()}>
          {t.save}
        </button>
      </div>
    </KeyForm>
  );
}
