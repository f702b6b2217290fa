import { ExternalLink, Info, Shield, Trash2, TriangleAlert } from 'lucide-react';
import { Button, firstControlOfPage, keepFocusOnAControl } from '../controls';
import { successOnceSaved } from '../frame/toast';
import { SOURCE_REPOSITORY_URL } from '../service-addresses';
import { useBookmarks } from '../store';
import { GitHubTabIcon } from './github-mark';
import { SettingsCard, SettingsNote } from './settings-card';
import { generalTabTexts as texts } from './settings-texts';

export function GeneralTab() {
  const { bookmarks, clearBookmarks, whenSaved } = useBookmarks();
  return (
    <>
      <SettingsCard icon={GitHubTabIcon} title={texts.linksTitle} subtitle={texts.linksSubtitle}>
        <div className="flex flex-wrap items-center gap-4 text-sm">
          <a
            href={SOURCE_REPOSITORY_URL}
            target="_blank"
            rel="noopener noreferrer"
            className="inline-flex items-center gap-1.5 font-medium hover:underline"
          >
            <GitHubTabIcon />
            {texts.star}
            <ExternalLink className="size-3.5" />
          </a>
          <span className="inline-flex items-center gap-1.5 text-muted-foreground">
            <Shield className="size-4" />
            {texts.privacyPolicy}
          </span>
          <span className="inline-flex items-center gap-1.5 text-muted-foreground">
            <Info className="size-4" />
            {texts.terms}
          </span>
        </div>
      </SettingsCard>
      <SettingsCard icon={Shield} title={texts.privacyTitle} subtitle={texts.privacySubtitle}>
        <SettingsNote icon={Shield} heading={texts.dataHeading}>
          {texts.dataText}
        </SettingsNote>
        <SettingsNote icon={Info} heading={texts.providerHeading}>
          {texts.providerText}
        </SettingsNote>
      </SettingsCard>
      <SettingsCard icon={TriangleAlert} title={texts.dangerTitle} subtitle={texts.dangerSubtitle} tone="destructive">
        <div className="flex items-center justify-between gap-4">
          <div className="space-y-1">
            <p className="text-sm font-medium">{texts.clearHeading}</p>
            <p className="text-sm text-muted-foreground">{texts.clearText(bookmarks.length)}</p>
          </div>
          <Button
            variant="destructive"
            size="sm"
            data-clear-all=""
            disabled={bookmarks.length === 0}
            onClick={() => {
              clearBookmarks();
              successOnceSaved(whenSaved, texts.cleared);
              // The emptied library disables this button: the focus goes back to the tabs.
              keepFocusOnAControl(() => [firstControlOfPage()]);
            }}
          >
            <Trash2 />
            {texts.clearButton}
          </Button>
        </div>
      </SettingsCard>
    </>
  );
}
