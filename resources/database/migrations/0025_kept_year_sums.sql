-- The annual financial report and the finance statistics print a whole year's sums: its valid
-- payments by day, what they allocated by due category, and its dues not cancelled by month. Summed
-- afresh they read every payment, allocation and due of the year (hundreds of thousands of rows
-- on a large centre), far longer than drawing the two pages. These tables keep those sums, in whole
-- cents, and the triggers below keep them right in the same transaction as every write to the
-- three tables, whichever code makes it (services, imports, a restored older backup brought up to
-- date by this script). A row stands for an aggregate over the stored rows, with the same filters
-- and inner joins the sums had: a key whose count fell to zero is left at zero, and readers skip it.
--
-- Each trigger takes out what the old row brought and puts in what the new one brings, against the
-- other tables as they stand, so the sums are those of the rows whatever order they change in.
-- Lower-case names: derived data, kept for a hot path.

-- Run again over a database that has them (an older revision recorded over a newer schema), it
-- makes them anew from the rows.
DROP TRIGGER IF EXISTS trg_paiements_totaux_ajout;
DROP TRIGGER IF EXISTS trg_paiements_totaux_retrait;
DROP TRIGGER IF EXISTS trg_paiements_totaux_jour;
DROP TRIGGER IF EXISTS trg_paiements_totaux_affectations;
DROP TRIGGER IF EXISTS trg_affectations_totaux_ajout;
DROP TRIGGER IF EXISTS trg_affectations_totaux_retrait;
DROP TRIGGER IF EXISTS trg_affectations_totaux_modif;
DROP TRIGGER IF EXISTS trg_echeances_totaux_ajout;
DROP TRIGGER IF EXISTS trg_echeances_totaux_retrait;
DROP TRIGGER IF EXISTS trg_echeances_totaux_mois;
DROP TRIGGER IF EXISTS trg_echeances_totaux_categorie;
DROP TRIGGER IF EXISTS trg_depenses_sorties_ajout;
DROP TRIGGER IF EXISTS trg_depenses_sorties_retrait;
DROP TRIGGER IF EXISTS trg_depenses_sorties_modif;
DROP TRIGGER IF EXISTS trg_reglements_enseignants_sorties_ajout;
DROP TRIGGER IF EXISTS trg_reglements_enseignants_sorties_retrait;
DROP TRIGGER IF EXISTS trg_reglements_enseignants_sorties_modif;
DROP TRIGGER IF EXISTS trg_avances_enseignants_sorties_ajout;
DROP TRIGGER IF EXISTS trg_avances_enseignants_sorties_retrait;
DROP TRIGGER IF EXISTS trg_avances_enseignants_sorties_modif;
DROP TRIGGER IF EXISTS trg_reglements_chauffeurs_sorties_ajout;
DROP TRIGGER IF EXISTS trg_reglements_chauffeurs_sorties_retrait;
DROP TRIGGER IF EXISTS trg_reglements_chauffeurs_sorties_modif;
DROP TRIGGER IF EXISTS trg_avances_chauffeurs_sorties_ajout;
DROP TRIGGER IF EXISTS trg_avances_chauffeurs_sorties_retrait;
DROP TRIGGER IF EXISTS trg_avances_chauffeurs_sorties_modif;
DROP TRIGGER IF EXISTS trg_reglements_personnel_sorties_ajout;
DROP TRIGGER IF EXISTS trg_reglements_personnel_sorties_retrait;
DROP TRIGGER IF EXISTS trg_reglements_personnel_sorties_modif;
DROP TRIGGER IF EXISTS trg_avances_personnel_sorties_ajout;
DROP TRIGGER IF EXISTS trg_avances_personnel_sorties_retrait;
DROP TRIGGER IF EXISTS trg_avances_personnel_sorties_modif;
DROP TRIGGER IF EXISTS trg_categories_depenses_sorties;
DROP TRIGGER IF EXISTS trg_personnel_salarie_sorties;
DROP TRIGGER IF EXISTS trg_periodes_paie_personnel_sorties;
DROP TABLE IF EXISTS "TOTAUX_PAIEMENTS_JOUR";
DROP TABLE IF EXISTS "TOTAUX_AFFECTATIONS_JOUR";
DROP TABLE IF EXISTS "TOTAUX_ECHEANCES_MOIS";
DROP TABLE IF EXISTS "TOTAUX_SORTIES_JOUR";

CREATE TABLE "TOTAUX_PAIEMENTS_JOUR" (
    jour DATE NOT NULL,
    montant_centimes INTEGER NOT NULL,
    paiements INTEGER NOT NULL,
    CONSTRAINT pk_TOTAUX_PAIEMENTS_JOUR PRIMARY KEY (jour)
);

CREATE TABLE "TOTAUX_AFFECTATIONS_JOUR" (
    jour DATE NOT NULL,
    categorie VARCHAR(20) NOT NULL,
    montant_centimes INTEGER NOT NULL,
    affectations INTEGER NOT NULL,
    CONSTRAINT pk_TOTAUX_AFFECTATIONS_JOUR PRIMARY KEY (jour, categorie)
);

CREATE TABLE "TOTAUX_ECHEANCES_MOIS" (
    annee_id INTEGER NOT NULL,
    mois VARCHAR(7) NOT NULL,
    net_centimes INTEGER NOT NULL,
    paye_centimes INTEGER NOT NULL,
    echeances INTEGER NOT NULL,
    CONSTRAINT pk_TOTAUX_ECHEANCES_MOIS PRIMARY KEY (annee_id, mois)
);

-- The sums of the rows already stored. An amount counts as its value rounded to the cent, halves
-- away from zero, as every other sum in SQL reads it.
INSERT INTO "TOTAUX_PAIEMENTS_JOUR" (jour, montant_centimes, paiements)
SELECT date_paiement, SUM(CAST(ROUND(montant * 100) AS INTEGER)), COUNT(*)
FROM "PAIEMENTS" WHERE statut = 'VALIDE' GROUP BY date_paiement;

INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
SELECT p.date_paiement, e.categorie, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
FROM "AFFECTATIONS_PAIEMENTS" a
JOIN "PAIEMENTS" p ON p.id = a.paiement_id
JOIN "ECHEANCES" e ON e.id = a.echeance_id
WHERE p.statut = 'VALIDE'
GROUP BY p.date_paiement, e.categorie;

INSERT INTO "TOTAUX_ECHEANCES_MOIS" (annee_id, mois, net_centimes, paye_centimes, echeances)
SELECT annee_id, mois, SUM(CAST(ROUND(montant_net * 100) AS INTEGER)),
       SUM(CAST(ROUND(montant_paye * 100) AS INTEGER)), COUNT(*)
FROM "ECHEANCES" WHERE annulee = 0 GROUP BY annee_id, mois;

-- ---- payments: the day's sum, and what their allocations bring to their day ----------------------

CREATE TRIGGER trg_paiements_totaux_ajout AFTER INSERT ON "PAIEMENTS"
BEGIN
    INSERT INTO "TOTAUX_PAIEMENTS_JOUR" (jour, montant_centimes, paiements)
    SELECT NEW.date_paiement, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 WHERE NEW.statut = 'VALIDE'
    ON CONFLICT (jour) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                     paiements = paiements + excluded.paiements;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT NEW.date_paiement, e.categorie, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "ECHEANCES" e ON e.id = a.echeance_id
    WHERE a.paiement_id = NEW.id AND NEW.statut = 'VALIDE' GROUP BY e.categorie
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_paiements_totaux_retrait AFTER DELETE ON "PAIEMENTS"
BEGIN
    INSERT INTO "TOTAUX_PAIEMENTS_JOUR" (jour, montant_centimes, paiements)
    SELECT OLD.date_paiement, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 WHERE OLD.statut = 'VALIDE'
    ON CONFLICT (jour) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                     paiements = paiements + excluded.paiements;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT OLD.date_paiement, e.categorie, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "ECHEANCES" e ON e.id = a.echeance_id
    WHERE a.paiement_id = OLD.id AND OLD.statut = 'VALIDE' GROUP BY e.categorie
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_paiements_totaux_jour AFTER UPDATE OF id, date_paiement, montant, statut ON "PAIEMENTS"
WHEN OLD.date_paiement IS NOT NEW.date_paiement OR OLD.montant IS NOT NEW.montant
     OR OLD.statut IS NOT NEW.statut
BEGIN
    INSERT INTO "TOTAUX_PAIEMENTS_JOUR" (jour, montant_centimes, paiements)
    SELECT OLD.date_paiement, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 WHERE OLD.statut = 'VALIDE'
    ON CONFLICT (jour) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                     paiements = paiements + excluded.paiements;
    INSERT INTO "TOTAUX_PAIEMENTS_JOUR" (jour, montant_centimes, paiements)
    SELECT NEW.date_paiement, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 WHERE NEW.statut = 'VALIDE'
    ON CONFLICT (jour) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                     paiements = paiements + excluded.paiements;
END;

CREATE TRIGGER trg_paiements_totaux_affectations AFTER UPDATE OF id, date_paiement, statut ON "PAIEMENTS"
WHEN OLD.id IS NOT NEW.id OR OLD.date_paiement IS NOT NEW.date_paiement OR OLD.statut IS NOT NEW.statut
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT OLD.date_paiement, e.categorie, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "ECHEANCES" e ON e.id = a.echeance_id
    WHERE a.paiement_id = OLD.id AND OLD.statut = 'VALIDE' GROUP BY e.categorie
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT NEW.date_paiement, e.categorie, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "ECHEANCES" e ON e.id = a.echeance_id
    WHERE a.paiement_id = NEW.id AND NEW.statut = 'VALIDE' GROUP BY e.categorie
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

-- ---- allocations: their valid payment's day, their due's category ----------------------------------

CREATE TRIGGER trg_affectations_totaux_ajout AFTER INSERT ON "AFFECTATIONS_PAIEMENTS"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT p.date_paiement, e.categorie, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1
    FROM "PAIEMENTS" p, "ECHEANCES" e
    WHERE p.id = NEW.paiement_id AND p.statut = 'VALIDE' AND e.id = NEW.echeance_id
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_affectations_totaux_retrait AFTER DELETE ON "AFFECTATIONS_PAIEMENTS"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT p.date_paiement, e.categorie, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1
    FROM "PAIEMENTS" p, "ECHEANCES" e
    WHERE p.id = OLD.paiement_id AND p.statut = 'VALIDE' AND e.id = OLD.echeance_id
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_affectations_totaux_modif
AFTER UPDATE OF paiement_id, echeance_id, montant ON "AFFECTATIONS_PAIEMENTS"
WHEN OLD.paiement_id IS NOT NEW.paiement_id OR OLD.echeance_id IS NOT NEW.echeance_id
     OR OLD.montant IS NOT NEW.montant
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT p.date_paiement, e.categorie, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1
    FROM "PAIEMENTS" p, "ECHEANCES" e
    WHERE p.id = OLD.paiement_id AND p.statut = 'VALIDE' AND e.id = OLD.echeance_id
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT p.date_paiement, e.categorie, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1
    FROM "PAIEMENTS" p, "ECHEANCES" e
    WHERE p.id = NEW.paiement_id AND p.statut = 'VALIDE' AND e.id = NEW.echeance_id
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

-- ---- dues: the month's sums of the year, and the category their allocations count under ------------

CREATE TRIGGER trg_echeances_totaux_ajout AFTER INSERT ON "ECHEANCES"
BEGIN
    INSERT INTO "TOTAUX_ECHEANCES_MOIS" (annee_id, mois, net_centimes, paye_centimes, echeances)
    SELECT NEW.annee_id, NEW.mois, CAST(ROUND(NEW.montant_net * 100) AS INTEGER),
           CAST(ROUND(NEW.montant_paye * 100) AS INTEGER), 1 WHERE NEW.annulee = 0
    ON CONFLICT (annee_id, mois) DO UPDATE SET net_centimes = net_centimes + excluded.net_centimes,
                                               paye_centimes = paye_centimes + excluded.paye_centimes,
                                               echeances = echeances + excluded.echeances;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT p.date_paiement, NEW.categorie, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "PAIEMENTS" p ON p.id = a.paiement_id
    WHERE a.echeance_id = NEW.id AND p.statut = 'VALIDE' GROUP BY p.date_paiement
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_echeances_totaux_retrait AFTER DELETE ON "ECHEANCES"
BEGIN
    INSERT INTO "TOTAUX_ECHEANCES_MOIS" (annee_id, mois, net_centimes, paye_centimes, echeances)
    SELECT OLD.annee_id, OLD.mois, -CAST(ROUND(OLD.montant_net * 100) AS INTEGER),
           -CAST(ROUND(OLD.montant_paye * 100) AS INTEGER), -1 WHERE OLD.annulee = 0
    ON CONFLICT (annee_id, mois) DO UPDATE SET net_centimes = net_centimes + excluded.net_centimes,
                                               paye_centimes = paye_centimes + excluded.paye_centimes,
                                               echeances = echeances + excluded.echeances;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT p.date_paiement, OLD.categorie, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "PAIEMENTS" p ON p.id = a.paiement_id
    WHERE a.echeance_id = OLD.id AND p.statut = 'VALIDE' GROUP BY p.date_paiement
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_echeances_totaux_mois
AFTER UPDATE OF annee_id, mois, montant_net, montant_paye, annulee ON "ECHEANCES"
WHEN OLD.annee_id IS NOT NEW.annee_id OR OLD.mois IS NOT NEW.mois OR OLD.montant_net IS NOT NEW.montant_net
     OR OLD.montant_paye IS NOT NEW.montant_paye OR OLD.annulee IS NOT NEW.annulee
BEGIN
    INSERT INTO "TOTAUX_ECHEANCES_MOIS" (annee_id, mois, net_centimes, paye_centimes, echeances)
    SELECT OLD.annee_id, OLD.mois, -CAST(ROUND(OLD.montant_net * 100) AS INTEGER),
           -CAST(ROUND(OLD.montant_paye * 100) AS INTEGER), -1 WHERE OLD.annulee = 0
    ON CONFLICT (annee_id, mois) DO UPDATE SET net_centimes = net_centimes + excluded.net_centimes,
                                               paye_centimes = paye_centimes + excluded.paye_centimes,
                                               echeances = echeances + excluded.echeances;
    INSERT INTO "TOTAUX_ECHEANCES_MOIS" (annee_id, mois, net_centimes, paye_centimes, echeances)
    SELECT NEW.annee_id, NEW.mois, CAST(ROUND(NEW.montant_net * 100) AS INTEGER),
           CAST(ROUND(NEW.montant_paye * 100) AS INTEGER), 1 WHERE NEW.annulee = 0
    ON CONFLICT (annee_id, mois) DO UPDATE SET net_centimes = net_centimes + excluded.net_centimes,
                                               paye_centimes = paye_centimes + excluded.paye_centimes,
                                               echeances = echeances + excluded.echeances;
END;

CREATE TRIGGER trg_echeances_totaux_categorie AFTER UPDATE OF id, categorie ON "ECHEANCES"
WHEN OLD.id IS NOT NEW.id OR OLD.categorie IS NOT NEW.categorie
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT p.date_paiement, OLD.categorie, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "PAIEMENTS" p ON p.id = a.paiement_id
    WHERE a.echeance_id = OLD.id AND p.statut = 'VALIDE' GROUP BY p.date_paiement
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR" (jour, categorie, montant_centimes, affectations)
    SELECT p.date_paiement, NEW.categorie, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "PAIEMENTS" p ON p.id = a.paiement_id
    WHERE a.echeance_id = NEW.id AND p.statut = 'VALIDE' GROUP BY p.date_paiement
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

-- ---- the money-out journal: its seven sources by day and category ---------------------------------
-- A line counts as the journal reads it: a valid row of its source on its own date, filed under
-- its expense category's code (expenses), its family's one code (teacher and driver pay) or the
-- person's current category (salaried staff, so that a change of category moves their past lines);
-- the period and the person of a pay line are held by foreign keys.

CREATE TABLE "TOTAUX_SORTIES_JOUR" (
    jour DATE NOT NULL,
    categorie VARCHAR(40) NOT NULL,
    montant_centimes INTEGER NOT NULL,
    lignes INTEGER NOT NULL,
    CONSTRAINT pk_TOTAUX_SORTIES_JOUR PRIMARY KEY (jour, categorie)
);

INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
SELECT jour, categorie, SUM(centimes), COUNT(*) FROM (
    SELECT t.date_depense AS jour, c.code AS categorie, CAST(ROUND(t.montant * 100) AS INTEGER) AS centimes
    FROM "DEPENSES" t JOIN "CATEGORIES_DEPENSES" c ON c.id = t.categorie_id WHERE t.statut = 'VALIDE'
    UNION ALL
    SELECT t.date_reglement AS jour, 'REM_ENSEIGNANTS' AS categorie, CAST(ROUND(t.montant * 100) AS INTEGER) AS centimes
    FROM "REGLEMENTS_ENSEIGNANTS" t JOIN "PERIODES_REMUNERATION_ENSEIGNANTS" p ON p.id = t.periode_id JOIN "ENSEIGNANTS" x ON x.id = p.enseignant_id WHERE t.statut = 'VALIDE'
    UNION ALL
    SELECT t.date_avance AS jour, 'REM_ENSEIGNANTS' AS categorie, CAST(ROUND(t.montant * 100) AS INTEGER) AS centimes
    FROM "AVANCES_ENSEIGNANTS" t JOIN "ENSEIGNANTS" x ON x.id = t.enseignant_id WHERE t.statut = 'VALIDE'
    UNION ALL
    SELECT t.date_reglement AS jour, 'SAL_CHAUFFEURS' AS categorie, CAST(ROUND(t.montant * 100) AS INTEGER) AS centimes
    FROM "REGLEMENTS_CHAUFFEURS" t JOIN "PERIODES_PAIE_CHAUFFEURS" p ON p.id = t.periode_id JOIN "CHAUFFEURS" x ON x.id = p.chauffeur_id WHERE t.statut = 'VALIDE'
    UNION ALL
    SELECT t.date_avance AS jour, 'SAL_CHAUFFEURS' AS categorie, CAST(ROUND(t.montant * 100) AS INTEGER) AS centimes
    FROM "AVANCES_CHAUFFEURS" t JOIN "CHAUFFEURS" x ON x.id = t.chauffeur_id WHERE t.statut = 'VALIDE'
    UNION ALL
    SELECT t.date_reglement AS jour, x.categorie AS categorie, CAST(ROUND(t.montant * 100) AS INTEGER) AS centimes
    FROM "REGLEMENTS_PERSONNEL" t JOIN "PERIODES_PAIE_PERSONNEL" p ON p.id = t.periode_id JOIN "PERSONNEL_SALARIE" x ON x.id = p.personnel_id WHERE t.statut = 'VALIDE'
    UNION ALL
    SELECT t.date_avance AS jour, x.categorie AS categorie, CAST(ROUND(t.montant * 100) AS INTEGER) AS centimes
    FROM "AVANCES_PERSONNEL" t JOIN "PERSONNEL_SALARIE" x ON x.id = t.personnel_id WHERE t.statut = 'VALIDE'
) GROUP BY jour, categorie;

CREATE TRIGGER trg_depenses_sorties_ajout AFTER INSERT ON "DEPENSES"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_depense, c.code, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "CATEGORIES_DEPENSES" c WHERE c.id = NEW.categorie_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_depenses_sorties_retrait AFTER DELETE ON "DEPENSES"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_depense, c.code, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "CATEGORIES_DEPENSES" c WHERE c.id = OLD.categorie_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_depenses_sorties_modif AFTER UPDATE OF date_depense, montant, statut, categorie_id ON "DEPENSES"
WHEN OLD.date_depense IS NOT NEW.date_depense OR OLD.montant IS NOT NEW.montant OR OLD.statut IS NOT NEW.statut OR OLD.categorie_id IS NOT NEW.categorie_id
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_depense, c.code, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "CATEGORIES_DEPENSES" c WHERE c.id = OLD.categorie_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_depense, c.code, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "CATEGORIES_DEPENSES" c WHERE c.id = NEW.categorie_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_reglements_enseignants_sorties_ajout AFTER INSERT ON "REGLEMENTS_ENSEIGNANTS"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_reglement, 'REM_ENSEIGNANTS', CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "PERIODES_REMUNERATION_ENSEIGNANTS" p JOIN "ENSEIGNANTS" x ON x.id = p.enseignant_id WHERE p.id = NEW.periode_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_reglements_enseignants_sorties_retrait AFTER DELETE ON "REGLEMENTS_ENSEIGNANTS"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_reglement, 'REM_ENSEIGNANTS', -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "PERIODES_REMUNERATION_ENSEIGNANTS" p JOIN "ENSEIGNANTS" x ON x.id = p.enseignant_id WHERE p.id = OLD.periode_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_reglements_enseignants_sorties_modif AFTER UPDATE OF date_reglement, montant, statut, periode_id ON "REGLEMENTS_ENSEIGNANTS"
WHEN OLD.date_reglement IS NOT NEW.date_reglement OR OLD.montant IS NOT NEW.montant OR OLD.statut IS NOT NEW.statut OR OLD.periode_id IS NOT NEW.periode_id
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_reglement, 'REM_ENSEIGNANTS', -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "PERIODES_REMUNERATION_ENSEIGNANTS" p JOIN "ENSEIGNANTS" x ON x.id = p.enseignant_id WHERE p.id = OLD.periode_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_reglement, 'REM_ENSEIGNANTS', CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "PERIODES_REMUNERATION_ENSEIGNANTS" p JOIN "ENSEIGNANTS" x ON x.id = p.enseignant_id WHERE p.id = NEW.periode_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_avances_enseignants_sorties_ajout AFTER INSERT ON "AVANCES_ENSEIGNANTS"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_avance, 'REM_ENSEIGNANTS', CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "ENSEIGNANTS" x WHERE x.id = NEW.enseignant_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_avances_enseignants_sorties_retrait AFTER DELETE ON "AVANCES_ENSEIGNANTS"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_avance, 'REM_ENSEIGNANTS', -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "ENSEIGNANTS" x WHERE x.id = OLD.enseignant_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_avances_enseignants_sorties_modif AFTER UPDATE OF date_avance, montant, statut, enseignant_id ON "AVANCES_ENSEIGNANTS"
WHEN OLD.date_avance IS NOT NEW.date_avance OR OLD.montant IS NOT NEW.montant OR OLD.statut IS NOT NEW.statut OR OLD.enseignant_id IS NOT NEW.enseignant_id
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_avance, 'REM_ENSEIGNANTS', -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "ENSEIGNANTS" x WHERE x.id = OLD.enseignant_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_avance, 'REM_ENSEIGNANTS', CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "ENSEIGNANTS" x WHERE x.id = NEW.enseignant_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_reglements_chauffeurs_sorties_ajout AFTER INSERT ON "REGLEMENTS_CHAUFFEURS"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_reglement, 'SAL_CHAUFFEURS', CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "PERIODES_PAIE_CHAUFFEURS" p JOIN "CHAUFFEURS" x ON x.id = p.chauffeur_id WHERE p.id = NEW.periode_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_reglements_chauffeurs_sorties_retrait AFTER DELETE ON "REGLEMENTS_CHAUFFEURS"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_reglement, 'SAL_CHAUFFEURS', -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "PERIODES_PAIE_CHAUFFEURS" p JOIN "CHAUFFEURS" x ON x.id = p.chauffeur_id WHERE p.id = OLD.periode_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_reglements_chauffeurs_sorties_modif AFTER UPDATE OF date_reglement, montant, statut, periode_id ON "REGLEMENTS_CHAUFFEURS"
WHEN OLD.date_reglement IS NOT NEW.date_reglement OR OLD.montant IS NOT NEW.montant OR OLD.statut IS NOT NEW.statut OR OLD.periode_id IS NOT NEW.periode_id
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_reglement, 'SAL_CHAUFFEURS', -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "PERIODES_PAIE_CHAUFFEURS" p JOIN "CHAUFFEURS" x ON x.id = p.chauffeur_id WHERE p.id = OLD.periode_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_reglement, 'SAL_CHAUFFEURS', CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "PERIODES_PAIE_CHAUFFEURS" p JOIN "CHAUFFEURS" x ON x.id = p.chauffeur_id WHERE p.id = NEW.periode_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_avances_chauffeurs_sorties_ajout AFTER INSERT ON "AVANCES_CHAUFFEURS"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_avance, 'SAL_CHAUFFEURS', CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "CHAUFFEURS" x WHERE x.id = NEW.chauffeur_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_avances_chauffeurs_sorties_retrait AFTER DELETE ON "AVANCES_CHAUFFEURS"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_avance, 'SAL_CHAUFFEURS', -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "CHAUFFEURS" x WHERE x.id = OLD.chauffeur_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_avances_chauffeurs_sorties_modif AFTER UPDATE OF date_avance, montant, statut, chauffeur_id ON "AVANCES_CHAUFFEURS"
WHEN OLD.date_avance IS NOT NEW.date_avance OR OLD.montant IS NOT NEW.montant OR OLD.statut IS NOT NEW.statut OR OLD.chauffeur_id IS NOT NEW.chauffeur_id
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_avance, 'SAL_CHAUFFEURS', -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "CHAUFFEURS" x WHERE x.id = OLD.chauffeur_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_avance, 'SAL_CHAUFFEURS', CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "CHAUFFEURS" x WHERE x.id = NEW.chauffeur_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_reglements_personnel_sorties_ajout AFTER INSERT ON "REGLEMENTS_PERSONNEL"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_reglement, x.categorie, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "PERIODES_PAIE_PERSONNEL" p JOIN "PERSONNEL_SALARIE" x ON x.id = p.personnel_id WHERE p.id = NEW.periode_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_reglements_personnel_sorties_retrait AFTER DELETE ON "REGLEMENTS_PERSONNEL"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_reglement, x.categorie, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "PERIODES_PAIE_PERSONNEL" p JOIN "PERSONNEL_SALARIE" x ON x.id = p.personnel_id WHERE p.id = OLD.periode_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_reglements_personnel_sorties_modif AFTER UPDATE OF date_reglement, montant, statut, periode_id ON "REGLEMENTS_PERSONNEL"
WHEN OLD.date_reglement IS NOT NEW.date_reglement OR OLD.montant IS NOT NEW.montant OR OLD.statut IS NOT NEW.statut OR OLD.periode_id IS NOT NEW.periode_id
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_reglement, x.categorie, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "PERIODES_PAIE_PERSONNEL" p JOIN "PERSONNEL_SALARIE" x ON x.id = p.personnel_id WHERE p.id = OLD.periode_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_reglement, x.categorie, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "PERIODES_PAIE_PERSONNEL" p JOIN "PERSONNEL_SALARIE" x ON x.id = p.personnel_id WHERE p.id = NEW.periode_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_avances_personnel_sorties_ajout AFTER INSERT ON "AVANCES_PERSONNEL"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_avance, x.categorie, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "PERSONNEL_SALARIE" x WHERE x.id = NEW.personnel_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_avances_personnel_sorties_retrait AFTER DELETE ON "AVANCES_PERSONNEL"
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_avance, x.categorie, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "PERSONNEL_SALARIE" x WHERE x.id = OLD.personnel_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_avances_personnel_sorties_modif AFTER UPDATE OF date_avance, montant, statut, personnel_id ON "AVANCES_PERSONNEL"
WHEN OLD.date_avance IS NOT NEW.date_avance OR OLD.montant IS NOT NEW.montant OR OLD.statut IS NOT NEW.statut OR OLD.personnel_id IS NOT NEW.personnel_id
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT OLD.date_avance, x.categorie, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1 FROM "PERSONNEL_SALARIE" x WHERE x.id = OLD.personnel_id AND OLD.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT NEW.date_avance, x.categorie, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1 FROM "PERSONNEL_SALARIE" x WHERE x.id = NEW.personnel_id AND NEW.statut = 'VALIDE'
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_categories_depenses_sorties AFTER UPDATE OF id, code ON "CATEGORIES_DEPENSES"
WHEN OLD.id IS NOT NEW.id OR OLD.code IS NOT NEW.code
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT t.date_depense, OLD.code, -SUM(CAST(ROUND(t.montant * 100) AS INTEGER)), -COUNT(*) FROM "DEPENSES" t
    WHERE t.categorie_id = OLD.id AND t.statut = 'VALIDE' GROUP BY t.date_depense
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT t.date_depense, NEW.code, SUM(CAST(ROUND(t.montant * 100) AS INTEGER)), COUNT(*) FROM "DEPENSES" t
    WHERE t.categorie_id = NEW.id AND t.statut = 'VALIDE' GROUP BY t.date_depense
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_personnel_salarie_sorties AFTER UPDATE OF id, categorie ON "PERSONNEL_SALARIE"
WHEN OLD.id IS NOT NEW.id OR OLD.categorie IS NOT NEW.categorie
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT t.date_reglement, OLD.categorie, -SUM(CAST(ROUND(t.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "REGLEMENTS_PERSONNEL" t JOIN "PERIODES_PAIE_PERSONNEL" p ON p.id = t.periode_id
    WHERE p.personnel_id = OLD.id AND t.statut = 'VALIDE' GROUP BY t.date_reglement
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT t.date_avance, OLD.categorie, -SUM(CAST(ROUND(t.montant * 100) AS INTEGER)), -COUNT(*) FROM "AVANCES_PERSONNEL" t
    WHERE t.personnel_id = OLD.id AND t.statut = 'VALIDE' GROUP BY t.date_avance
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT t.date_reglement, NEW.categorie, SUM(CAST(ROUND(t.montant * 100) AS INTEGER)), COUNT(*)
    FROM "REGLEMENTS_PERSONNEL" t JOIN "PERIODES_PAIE_PERSONNEL" p ON p.id = t.periode_id
    WHERE p.personnel_id = NEW.id AND t.statut = 'VALIDE' GROUP BY t.date_reglement
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT t.date_avance, NEW.categorie, SUM(CAST(ROUND(t.montant * 100) AS INTEGER)), COUNT(*) FROM "AVANCES_PERSONNEL" t
    WHERE t.personnel_id = NEW.id AND t.statut = 'VALIDE' GROUP BY t.date_avance
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;

CREATE TRIGGER trg_periodes_paie_personnel_sorties AFTER UPDATE OF id, personnel_id ON "PERIODES_PAIE_PERSONNEL"
WHEN OLD.id IS NOT NEW.id OR OLD.personnel_id IS NOT NEW.personnel_id
BEGIN
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT t.date_reglement, x.categorie, -SUM(CAST(ROUND(t.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "REGLEMENTS_PERSONNEL" t JOIN "PERSONNEL_SALARIE" x ON x.id = OLD.personnel_id
    WHERE t.periode_id = OLD.id AND t.statut = 'VALIDE' GROUP BY t.date_reglement, x.categorie
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
    INSERT INTO "TOTAUX_SORTIES_JOUR" (jour, categorie, montant_centimes, lignes)
    SELECT t.date_reglement, x.categorie, SUM(CAST(ROUND(t.montant * 100) AS INTEGER)), COUNT(*)
    FROM "REGLEMENTS_PERSONNEL" t JOIN "PERSONNEL_SALARIE" x ON x.id = NEW.personnel_id
    WHERE t.periode_id = NEW.id AND t.statut = 'VALIDE' GROUP BY t.date_reglement, x.categorie
    ON CONFLICT (jour, categorie) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                lignes = lignes + excluded.lignes;
END;
